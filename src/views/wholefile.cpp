#include "wholefile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>

#include <cerrno>

namespace WholeFile {

namespace {

QString failure(const QString &path, const QString &reason)
{
    return QStringLiteral("%1: %2").arg(path, reason);
}

} // namespace

QString write(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    // Unbuffered, so that a write cut short by a full disk shows in the count written:
    // through the buffer the rest would be dropped without an error, and the shortened
    // file committed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return failure(path, file.errorString());
    if (file.write(bytes) != bytes.size())
        return failure(path, qt_error_string(errno));
    if (!file.commit())
        return failure(path, file.errorString());
    return QString();
}

QString write(const QString &path, const Fill &fill)
{
    QBuffer contents;
    contents.open(QIODevice::WriteOnly);
    if (!fill(contents))
        return failure(path, QStringLiteral("the contents could not be made"));
    return write(path, contents.data());
}

QString writeImage(const QString &path, const QImage &image, const char *format)
{
    // As the image writer picks the format of a file name, which it can not see in a
    // device.
    const QByteArray named = format != nullptr ? QByteArray(format) : QFileInfo(path).suffix().toLower().toLatin1();
    if (image.isNull() || named.isEmpty())
        return failure(path, QStringLiteral("no image format for the name"));
    return write(path, [&](QIODevice &device) { return image.save(&device, named.constData()); });
}

} // namespace WholeFile

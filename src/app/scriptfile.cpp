#include "scriptfile.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>

namespace ScriptFile {

namespace {

QString failure(const QString &path, const QString &reason)
{
    return QStringLiteral("%1: %2").arg(path, reason);
}

} // namespace

QString textFromBytes(const QByteArray &bytes)
{
    const int nul = bytes.indexOf('\0');
    return QString::fromLatin1(nul < 0 ? bytes : bytes.left(nul));
}

QByteArray bytesFromText(const QString &text)
{
    return text.toLatin1();
}

ReadResult read(const QString &path)
{
    ReadResult result;
    QFile file(path);
    // Text mode drops every carriage return, a lone one included.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        result.error = QStringLiteral("can not open file %1: %2").arg(path, file.errorString());
        return result;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        result.error = QStringLiteral("can not read file %1: %2").arg(path, file.errorString());
        return result;
    }
    result.ok = true;
    result.text = textFromBytes(bytes);
    return result;
}

QString write(const QString &path, const QString &text)
{
    const QByteArray bytes = bytesFromText(text);
    QSaveFile file(path);
    // A writable script in a folder that refuses new files could not be saved at all
    // otherwise; only then is it truncated and written in place, without the safety of
    // the temporary file.
    file.setDirectWriteFallback(true);
    // Unbuffered, so that a write cut short by a full disk shows in the count written:
    // through the buffer the rest would be dropped without an error, and the shortened
    // file committed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Unbuffered))
        return failure(path, file.errorString());
    if (file.write(bytes) != bytes.size())
        return failure(path, qt_error_string(errno));
    if (!file.commit())
        return failure(path, file.errorString());
    return QString();
}

} // namespace ScriptFile

#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// The bytes of a file, or an empty array when it cannot be read: tests compare the
// result with what they expect, so a missing file shows up as a plain mismatch.
inline QByteArray FileContents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

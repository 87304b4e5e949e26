#pragma once

#include <QByteArray>
#include <QString>

// Lua script files: plain 8-bit text, one byte per character both ways, no byte-order
// mark and no encoding detection.
namespace ScriptFile {

struct ReadResult
{
    bool ok = false;
    QString text;
    // Why the file could not be read, naming the file; empty when ok.
    QString error;
};

// The text of a file's bytes as text mode read them (no carriage returns): it ends
// at the first NUL byte, and every byte becomes the character with the same code.
QString textFromBytes(const QByteArray &bytes);

// Every character back into one byte of the same code; one above U+00FF becomes "?".
QByteArray bytesFromText(const QString &text);

ReadResult read(const QString &path);

// Replaces the file only once the whole text has been written to a temporary file
// beside it, so a failed save leaves the previous file as it was; an existing file
// keeps its permissions. When the folder refuses the temporary file but the file
// itself is writable, the file is written in place instead. Returns an empty string
// on success, otherwise the path and the system's reason.
QString write(const QString &path, const QString &text);

} // namespace ScriptFile

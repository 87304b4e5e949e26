#pragma once

#include <QByteArray>
#include <QString>

// Lua script files: UTF-8 when their bytes are valid UTF-8, otherwise 8-bit text of
// one byte per character. A file is saved in the form it was read in, so its bytes
// survive a load and a save unchanged.
namespace ScriptFile {

struct Encoding
{
    enum Text { Utf8, Latin1 };
    Text text = Utf8;
    // A UTF-8 file that began with a byte-order mark gets it back when saved.
    bool byteOrderMark = false;

    bool operator==(const Encoding &other) const
    {
        return text == other.text && byteOrderMark == other.byteOrderMark;
    }
    bool operator!=(const Encoding &other) const { return !(*this == other); }
};

struct Decoded
{
    QString text;
    Encoding encoding;
};

struct ReadResult
{
    bool ok = false;
    QString text;
    Encoding encoding;
    // Why the file could not be read, naming the file; empty when ok.
    QString error;
};

// The text of a file's bytes as text mode read them (no carriage returns): it ends at
// the first NUL byte.
Decoded textFromBytes(const QByteArray &bytes);

// The encoding that holds every character of the text: the given one, or UTF-8 when
// the text has a character that 8-bit text can not hold.
Encoding encodingFor(const QString &text, Encoding encoding);

// The bytes of the text in an encoding that holds it (see encodingFor), without the
// byte-order mark: what the interpreter runs.
QByteArray bytesFromText(const QString &text, Encoding encoding);

ReadResult read(const QString &path);

// Written whole, as WholeFile writes, so a failed save leaves the previous file as it
// was. The encoding must hold the text (see encodingFor). Returns an empty string on
// success, otherwise the path and the system's reason.
QString write(const QString &path, const QString &text, Encoding encoding);

} // namespace ScriptFile

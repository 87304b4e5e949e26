/*
 * Converts between a Lua script file's bytes and editor text. Reading decodes the bytes as UTF-8,
 * otherwise as one byte per character, and records the form in an Encoding. Saving uses that
 * Encoding to write the same form back, switching to UTF-8 only when the text has a character the
 * 8-bit form cannot hold.
 */
#include "scriptfile.h"

#include "bytetext.h"
#include "wholefile.h"

#include <QFile>

#include <utility>

namespace ScriptFile {

Decoded textFromBytes(const QByteArray &bytes)
{
    static const QByteArray utf8Mark("\xEF\xBB\xBF");
    // Everything from the first NUL byte on is dropped before decoding, in both encodings.
    const int nul = bytes.indexOf('\0');
    const QByteArray kept = nul < 0 ? bytes : bytes.left(nul);
    Decoded decoded;
    // Example: bytes EF BB BF 41 set the mark and decode to "A".
    decoded.encoding.byteOrderMark = kept.startsWith(utf8Mark);
    const int start = decoded.encoding.byteOrderMark ? utf8Mark.size() : 0;
    if (bytetext::DecodeUtf8(kept.constData() + start, kept.size() - start, decoded.text))
        return decoded;
    // Invalid UTF-8 falls back to one character per byte with no mark, decoded from the bytes
    // kept. A leading mark, if there was one, then stays in the text as three characters.
    decoded.encoding = {Encoding::Latin1, false};
    decoded.text = QString::fromLatin1(kept);
    return decoded;
}

Encoding encodingFor(const QString &text, Encoding encoding)
{
    if (encoding.text == Encoding::Latin1) {
        for (const QChar character : text) {
            // Example: U+00E9 fits 8-bit text and keeps Latin1; U+20AC forces UTF-8, without a
            // mark.
            if (character.unicode() > 0xFF)
                return {Encoding::Utf8, false};
        }
    }
    return encoding;
}

QByteArray bytesFromText(const QString &text, Encoding encoding)
{
    if (encodingFor(text, encoding).text == Encoding::Latin1)
        return text.toLatin1();
    return text.toUtf8();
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
    Decoded decoded = textFromBytes(bytes);
    result.ok = true;
    result.text = std::move(decoded.text);
    result.encoding = decoded.encoding;
    return result;
}

QString write(const QString &path, const QString &text, Encoding encoding)
{
    QByteArray bytes = bytesFromText(text, encoding);
    // Only the encoding passed in decides the mark; bytesFromText never adds it.
    if (encoding.byteOrderMark && encoding.text == Encoding::Utf8)
        bytes.prepend("\xEF\xBB\xBF");
    return WholeFile::write(path, bytes);
}

} // namespace ScriptFile

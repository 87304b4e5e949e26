#pragma once

#include <QByteArray>
#include <QString>
#include <QTextCodec>

#include <cstring>

// Lua strings are bytes. Shown as text they read as UTF-8 where they are valid UTF-8,
// every system's default today, and one byte per character where they are not, so
// that no byte a script writes is ever replaced or lost on the way to the screen.
namespace bytetext {

// The length of the UTF-8 sequence that starts at `at`: above zero when it is whole
// and valid, zero when the bytes end inside a sequence that may still turn out valid,
// -1 when it is no UTF-8 (an overlong form, a surrogate, beyond U+10FFFF, a stray
// continuation byte).
inline int SequenceLength(const unsigned char *at, const unsigned char *end)
{
    const unsigned char lead = at[0];
    if (lead < 0x80)
        return 1;
    int length = 0;
    unsigned char secondLow = 0x80;
    unsigned char secondHigh = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            secondLow = 0xA0;
        else if (lead == 0xED)
            secondHigh = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            secondLow = 0x90;
        else if (lead == 0xF4)
            secondHigh = 0x8F;
    } else {
        return -1;
    }
    for (int i = 1; i < length; ++i) {
        if (at + i >= end)
            return 0;
        const unsigned char low = i == 1 ? secondLow : 0x80;
        const unsigned char high = i == 1 ? secondHigh : 0xBF;
        if (at[i] < low || at[i] > high)
            return -1;
    }
    return length;
}

// The text of bytes that SequenceLength finds valid, decoded as they are: a
// byte-order mark stays a character (whoever cares about one strips it first).
inline QString Utf8Text(const char *bytes, int size)
{
    QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
    return QTextCodec::codecForMib(106)->toUnicode(bytes, size, &state);
}

// Whether the bytes are valid UTF-8 as a whole, by SequenceLength: the one rule
// of this file for what is UTF-8.
inline bool IsUtf8(const char *bytes, int size)
{
    const auto *at = reinterpret_cast<const unsigned char *>(bytes);
    const auto *const end = at + size;
    while (at < end) {
        const int length = SequenceLength(at, end);
        if (length <= 0)
            return false;
        at += length;
    }
    return true;
}

// The text of bytes that are valid UTF-8 as a whole; nothing when they are not.
inline bool DecodeUtf8(const char *bytes, int size, QString &text)
{
    if (!IsUtf8(bytes, size))
        return false;
    text = Utf8Text(bytes, size);
    return true;
}

// The text of a whole string: UTF-8 when all of it is valid UTF-8, one byte per
// character otherwise.
inline QString FromBytes(const char *bytes, int size)
{
    QString text;
    if (DecodeUtf8(bytes, size, text))
        return text;
    return QString::fromLatin1(bytes, size);
}

// A C string, up to its NUL.
inline QString FromBytes(const char *text)
{
    return FromBytes(text, int(std::strlen(text)));
}

inline QString FromBytes(const QByteArray &bytes)
{
    return FromBytes(bytes.constData(), bytes.size());
}

// Text written in portions, where a portion may end inside a character that the next
// one completes: each valid sequence becomes its character, each other byte the
// character of the same code, and a sequence cut at the end of a portion waits for
// the next portion (or for Flush) to be decided.
class StreamDecoder
{
public:
    QString Decode(const char *bytes, int size)
    {
        held.append(bytes, size);
        const char *const begin = held.constData();
        const auto *end = reinterpret_cast<const unsigned char *>(begin + held.size());
        const auto *at = reinterpret_cast<const unsigned char *>(begin);
        const auto *run = at; // start of the valid sequences not yet taken
        QString text;
        auto takeRun = [&] { text += Utf8Text(reinterpret_cast<const char *>(run), int(at - run)); };
        while (at < end) {
            const int length = SequenceLength(at, end);
            if (length > 0) {
                at += length;
                continue;
            }
            takeRun();
            if (length == 0)
                break;
            text += QChar(*at++);
            run = at;
        }
        if (at == end)
            takeRun();
        held.remove(0, int(reinterpret_cast<const char *>(at) - begin));
        return text;
    }

    // The bytes of a cut sequence that nothing completed, one character each.
    QString Flush()
    {
        const QString text = QString::fromLatin1(held);
        held.clear();
        return text;
    }

private:
    QByteArray held;
};

} // namespace bytetext

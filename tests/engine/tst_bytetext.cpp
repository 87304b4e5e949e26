#include "bytetext.h"

#include <QtTest>

// One rule decides what is UTF-8: whole strings (FromBytes, DecodeUtf8) and text
// written in portions (StreamDecoder) read the same bytes the same way, and no byte
// is lost on the way to the screen or back.
class TestByteText : public QObject
{
    Q_OBJECT

private slots:
    void oneRuleBothWays_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("utf8");
        QTest::newRow("ASCII") << QByteArray("key_1") << true;
        QTest::newRow("empty") << QByteArray() << true;
        QTest::newRow("two bytes") << QByteArray("gr\xc3\xbc\xc3\x9f") << true;
        QTest::newRow("three bytes") << QByteArray("\xe2\x82\xac") << true;
        QTest::newRow("four bytes") << QByteArray("\xf0\x9f\x98\x80") << true;
        QTest::newRow("byte-order mark kept") << QByteArray("\xef\xbb\xbfx") << true;
        QTest::newRow("highest code point") << QByteArray("\xf4\x8f\xbf\xbf") << true;
        QTest::newRow("noncharacter") << QByteArray("\xef\xbf\xbf") << true;
        QTest::newRow("Latin-1 letter") << QByteArray("gr\xfc\xdf") << false;
        QTest::newRow("stray continuation") << QByteArray("a\x80") << false;
        QTest::newRow("overlong slash") << QByteArray("\xc0\xaf") << false;
        QTest::newRow("overlong three") << QByteArray("\xe0\x80\xaf") << false;
        QTest::newRow("overlong four") << QByteArray("\xf0\x80\x80\xaf") << false;
        QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80") << false;
        QTest::newRow("beyond U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << false;
        QTest::newRow("lead F5") << QByteArray("\xf5\x80\x80\x80") << false;
        QTest::newRow("cut at the end") << QByteArray("ab\xe2\x82") << false;
        QTest::newRow("cut by ASCII") << QByteArray("\xe2\x82x") << false;
    }

    void oneRuleBothWays()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, utf8);
        QString decoded;
        QCOMPARE(bytetext::DecodeUtf8(bytes.constData(), bytes.size(), decoded), utf8);
        const QString text = bytetext::FromBytes(bytes);
        if (utf8)
            QCOMPARE(decoded, text);
        else
            QCOMPARE(text, QString::fromLatin1(bytes));
        // And back: the text gives the same bytes in the form it was read in.
        QCOMPARE(utf8 ? text.toUtf8() : text.toLatin1(), bytes);

        // Written a byte at a time, each character waits for its last byte, and each
        // byte of a sequence that turns out invalid shows as itself.
        bytetext::StreamDecoder stream;
        QString streamed;
        for (char byte : bytes)
            streamed += stream.Decode(&byte, 1);
        streamed += stream.Flush();
        QCOMPARE(streamed, text);
    }
};

QTEST_APPLESS_MAIN(TestByteText)
#include "tst_bytetext.moc"

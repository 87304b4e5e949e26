#include "filecontents.h"
#include "myscintilla.h"
#include "scriptdocument.h"
#include "scripterrormarker.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QByteArray allHighBytes()
{
    QByteArray bytes;
    for (int code = 128; code <= 255; ++code)
        bytes.append(char(code));
    return bytes;
}

} // namespace

// One script's text, file and encoding, on an editor of its own: no window needed.
class TestScriptDocument : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        dir = std::make_unique<QTemporaryDir>();
        editor = std::make_unique<MyScintilla>();
        document = std::make_unique<ScriptDocument>(editor.get(), dir->filePath(QStringLiteral("recovery")));
    }

    void cleanup()
    {
        document.reset();
        editor.reset();
        dir.reset();
    }

    // A file is saved in the form it was read in, so its bytes survive a load and a
    // save unchanged; the document then names the file and is unmodified.
    void loadAndSaveKeepBytes_data()
    {
    QTest::addColumn<QByteArray>("fileBytes");
    QTest::addColumn<QString>("editorText");
    QTest::addColumn<QByteArray>("savedBytes");
    QTest::newRow("plain") << QByteArray("a = 1\nprint(a)\n") << "a = 1\nprint(a)\n" << QByteArray("a = 1\nprint(a)\n");
    QTest::newRow("CR LF") << QByteArray("a = 1\r\nb = 2\r\n") << "a = 1\nb = 2\n" << QByteArray("a = 1\nb = 2\n");
    QTest::newRow("bare CR") << QByteArray("a\rb\r") << "ab" << QByteArray("ab");
    QTest::newRow("NUL ends the text") << QByteArray("x = 1\n\0y = 2\n", 13) << "x = 1\n" << QByteArray("x = 1\n");
    QTest::newRow("NUL first") << QByteArray("\0abc", 4) << "" << QByteArray();
    QTest::newRow("bytes 128 to 255") << allHighBytes() << QString::fromLatin1(allHighBytes()) << allHighBytes();
    QTest::newRow("empty") << QByteArray() << "" << QByteArray();
    const QByteArray utf8 = QStringLiteral("s = 'Grüße € π 😀'\n").toUtf8();
    QTest::newRow("UTF-8") << utf8 << QStringLiteral("s = 'Grüße € π 😀'\n") << utf8;
    const QByteArray marked = "\xEF\xBB\xBF" + utf8;
    QTest::newRow("UTF-8 with byte-order mark") << marked << QStringLiteral("s = 'Grüße € π 😀'\n") << marked;
    // One bad byte near the end makes the whole file 8-bit text, byte for byte.
    const QByteArray badNearEnd = utf8 + "-- \xFF\n";
    QTest::newRow("UTF-8 but one byte") << badNearEnd << QString::fromLatin1(badNearEnd) << badNearEnd;
    const QByteArray cutAtEnd = utf8 + "\xE2\x82";
    QTest::newRow("UTF-8 cut inside the last character") << cutAtEnd << QString::fromLatin1(cutAtEnd) << cutAtEnd;
    const QByteArray longLine = "x = '" + QByteArray(1 << 20, 'y') + "\xCF\x80'\n";
    QTest::newRow("1 MB line") << longLine << QString::fromUtf8(longLine) << longLine;
    }

    void loadAndSaveKeepBytes()
    {
        QFETCH(QByteArray, fileBytes);
        QFETCH(QString, editorText);
        QFETCH(QByteArray, savedBytes);
        const QString file = dir->filePath(QStringLiteral("in.lua"));
        {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            QCOMPARE(out.write(fileBytes), qint64(fileBytes.size()));
        }
        QSignalSpy adopted(document.get(), &ScriptDocument::fileAdopted);
        QCOMPARE(document->load(file), QString());
        QCOMPARE(editor->text(), editorText);
        QVERIFY(!document->isModified());
        QCOMPARE(document->filePath(), file);
        QCOMPARE(adopted.count(), 1);

        const ScriptDocument::SaveResult saved = document->save(file);
        QCOMPARE(saved.failure, QString());
        QVERIFY(!saved.becameUtf8);
        QCOMPARE(FileContents(file), savedBytes);
    }

    // The title names the file and says when the text differs from it; New leaves an
    // untitled, unmodified script in the form a new one is saved in.
    void titleAndNewFollowTheText()
    {
        QCOMPARE(document->windowTitle(), QStringLiteral("Orvelle"));
        const QString file = dir->filePath(QStringLiteral("t.lua"));
        editor->setText(QStringLiteral("x = '\u20ac'"));
        QCOMPARE(document->windowTitle(), QStringLiteral("Orvelle   (modified)"));
        QCOMPARE(document->save(file).failure, QString());
        QCOMPARE(document->windowTitle(), QStringLiteral("Orvelle   ") + file);
        QCOMPARE(document->bytes(), QStringLiteral("x = '\u20ac'").toUtf8());
        document->errorMarks().show(QStringLiteral("ERROR: [\"x = '\u20ac'\"] LINE 1: boom"), true);
        QCOMPARE(document->errorMarks().markedLine(), 0);
        document->clear();
        QCOMPARE(document->windowTitle(), QStringLiteral("Orvelle"));
        QCOMPARE(editor->text(), QString());
        QCOMPARE(document->encoding(), ScriptFile::Encoding());
    }

private:
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<MyScintilla> editor;
    std::unique_ptr<ScriptDocument> document;
};

QTEST_MAIN(TestScriptDocument)
#include "tst_scriptdocument.moc"

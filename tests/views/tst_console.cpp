#include "abortflag.h"
#include "luathread.h"
#include "qconsolestreambuf.h"
#include "qconsolewidget.h"
#include "signalcounter.h"
#include "timescale.h"
#include "typetext.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTextBlock>
#include <QtTest>

#include <atomic>
#include <iostream>
#include <ostream>
#include <thread>

namespace {

QString lastLines(const QConsoleWidget &console, int count)
{
    QStringList lines = console.toPlainText().split(QLatin1Char('\n'));
    return lines.mid(lines.size() - count).join(QLatin1Char('\n'));
}

// Routes std::cout and std::cerr into a console for one test, as the window does.
class ConsoleStreams
{
public:
    explicit ConsoleStreams(QConsoleWidget *console)
        : out(console), err(console, QConsoleWidget::TextSource::Other)
        , savedOut(std::cout.rdbuf(&out)), savedErr(std::cerr.rdbuf(&err))
    {
    }
    ~ConsoleStreams()
    {
        std::cout.rdbuf(savedOut);
        std::cerr.rdbuf(savedErr);
    }

private:
    QConsoleStreamBuf out;
    QConsoleStreamBuf err;
    std::streambuf *savedOut;
    std::streambuf *savedErr;
};

// What a console capped at ParagraphLimit shows of these paragraphs.
QString lastParagraphs(const QStringList &paragraphs)
{
    return paragraphs.mid(paragraphs.size() - QConsoleWidget::ParagraphLimit).join(QLatin1Char('\n'));
}

// The first paragraph that shows in the error colour without reporting an error, or
// reports one in another colour; empty when there is none.
QString wronglyColoured(const QConsoleWidget &console)
{
    for (QTextBlock block = console.document()->firstBlock(); block.isValid(); block = block.next()) {
        const QVector<QTextLayout::FormatRange> formats = block.layout()->formats();
        const bool red = !formats.isEmpty() && formats.first().format.foreground().color() == console.errorColor();
        if (red != block.text().startsWith(QLatin1String("ERROR: ")))
            return block.text();
    }
    return QString();
}

} // namespace

class TestConsole : public QObject
{
    Q_OBJECT

private:
    // A console with no script thread: Return records history and moves the input
    // line but executes nothing.
    static void submit(QConsoleWidget &console, const QString &line)
    {
        typeText(&console, line);
        QTest::keyClick(&console, Qt::Key_Return);
    }

    // Submits a line on a console with a script thread and waits until its run has
    // shown the next prompt; false if it never does.
    static bool runLine(QConsoleWidget &console, const QString &line)
    {
        const int prompts = console.toPlainText().count(QStringLiteral("Lua>"));
        submit(console, line);
        return QTest::qWaitFor([&] { return console.toPlainText().count(QStringLiteral("Lua>")) > prompts; },
                               TryTimeoutMs());
    }

    static QString inputLine(const QConsoleWidget &console)
    {
        return console.document()->lastBlock().text();
    }

private slots:
    void promptAfterAttach()
    {
        QConsoleWidget console;
        LuaThread thread(nullptr, nullptr, nullptr, nullptr);
        console.SetLuaThread(&thread);
        QCOMPARE(console.toPlainText(), QStringLiteral("Lua>"));
    }

    void commandExchange()
    {
        QConsoleWidget console;
        LuaThread thread(nullptr, nullptr, nullptr, nullptr);
        console.SetLuaThread(&thread);
        ConsoleStreams streams(&console);
        const QStringList lines = {"x = 5", "print(x)", "error({})", ""};
        for (int i = 0; i < lines.size(); ++i) {
            submit(console, lines[i]);
            // The next line is typed only once this run's prompt is shown.
            QTRY_COMPARE_WITH_TIMEOUT(console.toPlainText().count(QStringLiteral("Lua>")), i + 2, TryTimeoutMs());
        }
        QTRY_COMPARE(console.toPlainText(),
                     QStringLiteral("Lua>x = 5\nLua>print(x)\n5\nLua>error({})\nERROR: unknown\nLua>\nLua>"));
    }

    // What the script receives is the input's plain text, whatever the keypad or a
    // special space put into the document.
    void submittedLineIsPlainText_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("keyText");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("output");
        QTest::newRow("keypad Enter") << "print(1)" << int(Qt::Key_Enter) << int(Qt::KeypadModifier)
                                      << QString() << "print(2)" << "1\n2\n";
        QTest::newRow("Shift+keypad Enter") << "print(1)" << int(Qt::Key_Enter)
                                            << int(Qt::ShiftModifier | Qt::KeypadModifier)
                                            << QString() << "print(2)" << "1\n2\n";
        QTest::newRow("non-breaking space") << "print(1 +" << int(Qt::Key_nobreakspace) << 0
                                            << QString(QChar(0xA0)) << "1)" << "2\n";
    }

    void submittedLineIsPlainText()
    {
        QFETCH(QString, before);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, keyText);
        QFETCH(QString, after);
        QFETCH(QString, output);
        QConsoleWidget console;
        LuaThread thread(nullptr, nullptr, nullptr, nullptr);
        console.SetLuaThread(&thread);
        ConsoleStreams streams(&console);
        QTest::keyClicks(&console, before);
        QTest::sendKeyEvent(QTest::Click, &console, Qt::Key(key), keyText,
                            Qt::KeyboardModifiers(modifiers));
        QVERIFY(runLine(console, after));
        QVERIFY2(console.toPlainText().endsWith(QLatin1Char('\n') + output + QStringLiteral("Lua>")),
                 qPrintable(console.toPlainText()));
    }

    void returnWhileRunningFeedsTheScript()
    {
        QConsoleWidget console;
        LuaThread thread(nullptr, nullptr, nullptr, nullptr);
        console.SetLuaThread(&thread);
        ConsoleStreams streams(&console);
        QVERIFY(runLine(console, QStringLiteral("old = 1")));

        const SignalCounter started(&thread, &LuaThread::LuaStarted);
        thread.ExecuteCode("local line = io.read('*l') print('got ' .. line)");
        QTRY_COMPARE_WITH_TIMEOUT(started.count(), 1, TryTimeoutMs());
        QTest::keyClick(&console, Qt::Key_Up); // no recall while a script runs
        submit(console, QStringLiteral("42"));
        QTRY_COMPARE_WITH_TIMEOUT(console.toPlainText(), QStringLiteral("Lua>old = 1\nLua>42\ngot 42\nLua>"), TryTimeoutMs());
        QVERIFY(thread.WaitForRunEnd(ScaledMs(5000)));
    }

    void historyKeepsDistinctConsecutiveLines()
    {
        QConsoleWidget console;
        submit(console, QStringLiteral("b"));
        submit(console, QStringLiteral("a"));
        submit(console, QStringLiteral("a"));
        QTest::keyClick(&console, Qt::Key_Up);
        QCOMPARE(inputLine(console), QStringLiteral("a"));
        QTest::keyClick(&console, Qt::Key_Up);
        QCOMPARE(inputLine(console), QStringLiteral("b"));
        QTest::keyClick(&console, Qt::Key_Up);
        QCOMPARE(inputLine(console), QStringLiteral("b"));
        QTest::keyClick(&console, Qt::Key_Down);
        QCOMPARE(inputLine(console), QStringLiteral("a"));
        QTest::keyClick(&console, Qt::Key_Down);
        QCOMPARE(inputLine(console), QString());
        QTest::keyClick(&console, Qt::Key_Down);
        QCOMPARE(inputLine(console), QString());
    }

    void historyHoldsTheLastFifty()
    {
        QConsoleWidget console;
        for (int i = 1; i <= 51; ++i)
            submit(console, QStringLiteral("line%1").arg(i));
        for (int i = 0; i < 60; ++i)
            QTest::keyClick(&console, Qt::Key_Up);
        QCOMPARE(inputLine(console), QStringLiteral("line2"));
    }

    void upWithEmptyHistoryChangesNothing()
    {
        QConsoleWidget console;
        QTest::keyClicks(&console, QStringLiteral("abc"));
        QTest::keyClick(&console, Qt::Key_Up);
        QTest::keyClick(&console, Qt::Key_Down);
        QCOMPARE(console.toPlainText(), QStringLiteral("abc"));
    }

    void outputIsProtected()
    {
        QConsoleWidget console;
        console.Write(QStringLiteral("output\n"));
        QTest::keyClicks(&console, QStringLiteral("in"));
        QTest::keyClick(&console, Qt::Key_Home);
        QCOMPARE(console.textCursor().position(), 7);
        QTest::keyClick(&console, Qt::Key_Backspace);
        QTest::keyClick(&console, Qt::Key_Left);
        QCOMPARE(console.toPlainText(), QStringLiteral("output\nin"));
        QCOMPARE(console.textCursor().position(), 7);

        QTextCursor inOutput = console.textCursor();
        inOutput.setPosition(2);
        console.setTextCursor(inOutput);
        QTest::keyClicks(&console, QStringLiteral("xyz"));
        QTest::keyClick(&console, Qt::Key_Delete);
        QCOMPARE(console.toPlainText(), QStringLiteral("output\nin"));
    }

    void keypadEnterBreaksTheInputLine()
    {
        QConsoleWidget console;
        QTest::keyClicks(&console, QStringLiteral("a"));
        QTest::keyClick(&console, Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClicks(&console, QStringLiteral("b"));
        QTest::keyClick(&console, Qt::Key_Return);
        QTest::keyClick(&console, Qt::Key_Up);
        QCOMPARE(console.toPlainText(), QStringLiteral("a\nb\na\nb"));
    }

    void outputLandsBehindHalfTypedInput()
    {
        QConsoleWidget console;
        console.Write(QStringLiteral("Lua>"));
        QTest::keyClicks(&console, QStringLiteral("pri"));
        console.Write(QStringLiteral("late\n"));
        QTest::keyClicks(&console, QStringLiteral("x"));
        QTest::keyClick(&console, Qt::Key_Return);
        QTest::keyClick(&console, Qt::Key_Up);
        QCOMPARE(inputLine(console), QStringLiteral("x"));
        QCOMPARE(console.toPlainText(), QStringLiteral("Lua>prilate\nx\nx"));
    }

    // Once the console holds its 200 paragraphs, a line break inside the input drops
    // the top paragraph: the input must still be submitted whole.
    void inputSurvivesTheParagraphCap_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("keypad Enter") << "keypad";
        QTest::newRow("paste of two lines") << "paste";
        QTest::newRow("recalled two-line entry") << "recall";
    }

    void inputSurvivesTheParagraphCap()
    {
        QFETCH(QString, how);
        QConsoleWidget console;
        LuaThread thread(nullptr, nullptr, nullptr, nullptr);
        console.SetLuaThread(&thread);
        ConsoleStreams streams(&console);
        const QString twoLines = QStringLiteral("print(1)\nprint(2)");
        if (how == QLatin1String("recall")) {
            QTest::keyClicks(&console, QStringLiteral("print(1)"));
            QTest::keyClick(&console, Qt::Key_Enter, Qt::KeypadModifier);
            QVERIFY(runLine(console, QStringLiteral("print(2)")));
        }
        for (int i = 0; i < 2 * QConsoleWidget::ParagraphLimit; ++i)
            console.Write(QStringLiteral("filler %1\n").arg(i));
        if (how == QLatin1String("keypad")) {
            QTest::keyClicks(&console, QStringLiteral("print(1)"));
            QTest::keyClick(&console, Qt::Key_Enter, Qt::KeypadModifier);
            QTest::keyClicks(&console, QStringLiteral("print(2)"));
        } else if (how == QLatin1String("paste")) {
            QGuiApplication::clipboard()->setText(twoLines);
            QTest::keyClick(&console, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClick(&console, Qt::Key_Up);
        }
        QTest::keyClick(&console, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(console.toPlainText().endsWith(QStringLiteral("Lua>")), TryTimeoutMs());
        QVERIFY2(console.toPlainText().endsWith(twoLines + QStringLiteral("\n1\n2\nLua>")),
                 qPrintable(lastLines(console, 5)));
    }

    // Select All and Backspace, or typing over a selection that begins in the output,
    // change the input alone; typing goes on working afterwards.
    void editsReachingIntoOutputChangeOnlyTheInput_data()
    {
        QTest::addColumn<int>("selectFrom"); // -1: Select All
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("select all, Backspace") << -1 << int(Qt::Key_Backspace) << QString() << "output\nLua>z";
        QTest::newRow("select all, Delete") << -1 << int(Qt::Key_Delete) << QString() << "output\nLua>z";
        QTest::newRow("select all, type") << -1 << int(Qt::Key_Y) << "y" << "output\nLua>yz";
        QTest::newRow("from the prompt, Backspace") << 9 << int(Qt::Key_Backspace) << QString() << "output\nLua>z";
        QTest::newRow("from the output, type") << 2 << int(Qt::Key_Y) << "y" << "output\nLua>yz";
    }

    void editsReachingIntoOutputChangeOnlyTheInput()
    {
        QFETCH(int, selectFrom);
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QConsoleWidget console;
        console.Write(QStringLiteral("output\nLua>"));
        QTest::keyClicks(&console, QStringLiteral("abc"));
        if (selectFrom < 0) {
            QTest::keyClick(&console, Qt::Key_A, Qt::ControlModifier);
        } else {
            QTextCursor selection = console.textCursor();
            selection.setPosition(selectFrom);
            selection.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            console.setTextCursor(selection);
        }
        QTest::sendKeyEvent(QTest::Click, &console, Qt::Key(key), text, Qt::NoModifier);
        QTest::keyClicks(&console, QStringLiteral("z"));
        QCOMPARE(console.toPlainText(), expected);
        QTest::keyClick(&console, Qt::Key_Return);
        QTest::keyClick(&console, Qt::Key_Up);
        QCOMPARE(inputLine(console), expected.mid(expected.indexOf(QLatin1Char('>')) + 1));
    }

    // A line longer than the display limit is cut once, with a mark; the text around it
    // and the lines after it are all there.
    void longLinesAreCutWithAMark_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("portion"); // characters per write
        QTest::newRow("in portions") << QString() << 511;
        QTest::newRow("in one write") << QString() << 0;
        QTest::newRow("behind a prompt") << "Lua>" << 511;
    }

    void longLinesAreCutWithAMark()
    {
        QFETCH(QString, before);
        QFETCH(int, portion);
        QConsoleWidget console;
        console.Write(QStringLiteral("first\n") + before);
        const QString text = QString(3 * QConsoleWidget::LineDisplayLimit, QLatin1Char('x'))
                             + QStringLiteral("\nnext\n")
                             + QString(QConsoleWidget::LineDisplayLimit, QLatin1Char('y'))
                             + QStringLiteral("\nlast\n");
        const int step = portion > 0 ? portion : text.size();
        for (int from = 0; from < text.size(); from += step)
            console.Write(text.mid(from, step));
        const QString kept = (before + QString(3 * QConsoleWidget::LineDisplayLimit, QLatin1Char('x')))
                                 .left(QConsoleWidget::LineDisplayLimit);
        QCOMPARE(console.toPlainText(),
                 QStringLiteral("first\n") + kept + QConsoleWidget::LineCutMark + QStringLiteral("\nnext\n")
                     + QString(QConsoleWidget::LineDisplayLimit, QLatin1Char('y')) + QStringLiteral("\nlast\n"));
    }

    // What follows a line that the script's output cut short, from another source
    // than that output, is shown on a line of its own rather than dropped with it.
    void textFromElsewhereEndsACutLine_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("tail");
        QTest::newRow("prompt") << "io.write(string.rep('x', 20000))" << "\nLua>";
        QTest::newRow("error report") << "io.write(string.rep('x', 20000)) error('boom', 0)"
                                      << "\nERROR: boom\nLua>";
        QTest::newRow("more output") << "io.write(string.rep('x', 20000)) io.write('dropped\\nshown')"
                                     << "\nshownLua>";
    }

    void textFromElsewhereEndsACutLine()
    {
        QFETCH(QString, code);
        QFETCH(QString, tail);
        QConsoleWidget console;
        ConsoleStreams streams(&console);
        LuaThread thread(nullptr, nullptr, nullptr, nullptr);
        console.SetLuaThread(&thread);
        SignalCounter stopped(&thread, &LuaThread::LuaStopped);
        thread.ExecuteCode(code.toUtf8());
        QTRY_COMPARE_WITH_TIMEOUT(stopped.count(), 1, TryTimeoutMs());
        QVERIFY(thread.WaitForRunEnd(ScaledMs(5000)));
        const QString kept = (QStringLiteral("Lua>") + QString(20000, QLatin1Char('x'))).left(QConsoleWidget::LineDisplayLimit);
        QTRY_COMPARE_WITH_TIMEOUT(console.toPlainText(), kept + QConsoleWidget::LineCutMark + tail, TryTimeoutMs());
    }

    // An error report longer than a line is shown is cut once, like output, however
    // many portions the error stream writes it in.
    void longErrorReportIsCutOnce()
    {
        QConsoleWidget console;
        ConsoleStreams streams(&console);
        LuaThread thread(nullptr, nullptr, nullptr, nullptr);
        console.SetLuaThread(&thread);
        SignalCounter stopped(&thread, &LuaThread::LuaStopped);
        thread.ExecuteCode("error(string.rep('e', 25000), 0)");
        QTRY_COMPARE_WITH_TIMEOUT(stopped.count(), 1, TryTimeoutMs());
        QVERIFY(thread.WaitForRunEnd(ScaledMs(5000)));
        const QString kept = (QStringLiteral("Lua>ERROR: ") + QString(25000, QLatin1Char('e')))
                                 .left(QConsoleWidget::LineDisplayLimit);
        QTRY_COMPARE_WITH_TIMEOUT(console.toPlainText(), kept + QConsoleWidget::LineCutMark + QStringLiteral("\nLua>"),
                                  TryTimeoutMs());
    }

    // While a writer on another thread is held back because the GUI has not taken its
    // text, the GUI thread's own writes to the same stream get through at once.
    void guiThreadWritesPassAHeldBackWriter()
    {
        QConsoleWidget console;
        QConsoleStreamBuf buffer(&console);
        std::atomic<bool> writerDone{false};
        std::atomic<bool> guiWrote{false};
        std::thread writer([&] {
            std::ostream stream(&buffer);
            for (int i = 0; i < QConsoleWidget::PendingLimit; ++i)
                stream << "0123456789\n" << std::flush;
            writerDone = true;
        });
        // Without the fix the GUI thread below would wait for ever; a stop request
        // releases the held writer, so the test ends and reports the wait instead.
        std::thread watchdog([&] {
            QElapsedTimer sinceStart;
            sinceStart.start();
            while (!guiWrote && sinceStart.elapsed() < ScaledMs(5000))
                QThread::msleep(10);
            if (!guiWrote)
                RequestAbort();
        });
        QThread::msleep(300); // the writer fills the pending text and is held
        QVERIFY(!writerDone);
        QElapsedTimer sinceWrite;
        sinceWrite.start();
        {
            std::ostream stream(&buffer);
            stream << "ERROR: from the GUI thread" << std::endl;
        }
        const qint64 waited = sinceWrite.elapsed();
        guiWrote = true;
        // Shown at once, before the held text; later output pushes it out of the cap.
        const bool shown = console.toPlainText().endsWith(QStringLiteral("ERROR: from the GUI thread\n"));
        watchdog.join();
        QTRY_VERIFY_WITH_TIMEOUT(writerDone.load(), ScaledMs(60000));
        writer.join();
        ClearAbortRequest();
        QVERIFY2(waited < ScaledMs(1000), qPrintable(QString::number(waited)));
        QVERIFY(shown);
    }

    void oldParagraphsAreDropped_data()
    {
        QTest::addColumn<bool>("inOneWrite");
        QTest::newRow("line by line") << false;
        QTest::newRow("in one write") << true;
    }

    void oldParagraphsAreDropped()
    {
        QFETCH(bool, inOneWrite);
        QConsoleWidget console;
        console.Write(QStringLiteral("Lua>"));
        QString text;
        for (int i = 1; i <= 300; ++i)
            text += QStringLiteral("line %1\n").arg(i);
        if (inOneWrite) {
            console.Write(text);
        } else {
            for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
                console.Write(line + QLatin1Char('\n'));
        }
        QCOMPARE(console.document()->blockCount(), QConsoleWidget::ParagraphLimit);
        QCOMPARE(console.document()->firstBlock().text(), QStringLiteral("line 102"));
        QCOMPARE(console.document()->lastBlock().previous().text(), QStringLiteral("line 300"));
    }

    void streamBufferHandsOverPortions()
    {
        QConsoleWidget console;
        QSignalSpy writes(&console, &QConsoleWidget::SignalWrite);
        QConsoleStreamBuf buffer(&console);
        std::ostream stream(&buffer);
        stream.write(std::string(1000, 'a').data(), 1000);
        stream.put('\n');
        stream.flush();
        QCOMPARE(writes.count(), 2);
        QCOMPARE(writes.at(0).at(0).toString(), QString(511, QLatin1Char('a')));
        QCOMPARE(writes.at(1).at(0).toString(), QString(489, QLatin1Char('a')) + QLatin1Char('\n'));

        writes.clear();
        stream << "one\ntwo";
        QCOMPARE(writes.count(), 1);
        QCOMPARE(writes.at(0).at(0).toString(), QStringLiteral("one\ntwo"));
        QCOMPARE(console.toPlainText(), QString(1000, QLatin1Char('a')) + QStringLiteral("\none\ntwo"));
    }

    void streamBufferCutsAtNul()
    {
        QConsoleWidget console;
        QConsoleStreamBuf buffer(&console);
        std::ostream stream(&buffer);
        stream.write("ab\0cd\n", 6);
        QCOMPARE(console.toPlainText(), QStringLiteral("ab"));
    }

    void streamBufferShowsUtf8AndKeepsBytes_data()
    {
        QTest::addColumn<QList<QByteArray>>("writes");
        QTest::addColumn<QString>("shown");
        auto row = [](const char *name, QList<QByteArray> writes, const QString &shown) {
            QTest::newRow(name) << writes << shown;
        };
        row("UTF-8", {"Gr\xC3\xBC\xC3\x9F""e \xE2\x82\xAC \xCF\x80\n"}, QStringLiteral("Grüße € π\n"));
        row("8-bit byte", {"caf\xE9\n"}, QStringLiteral("café\n"));
        row("character split across two writes", {"\xE2\x82", "\xAC\n"}, QStringLiteral("€\n"));
        row("four bytes in three writes", {"\xF0\x9F", "\x98", "\x80\n"}, QString::fromUcs4(U"\U0001F600\n"));
        row("cut character never completed", {"a\xE2\x82", "b\n"}, QStringLiteral("a\u00E2\u0082b\n"));
        row("surrogate is no UTF-8", {"\xED\xB0\x80\n"}, QStringLiteral("\u00ED\u00B0\u0080\n"));
        row("overlong form is no UTF-8", {"\xC0\xAF\n"}, QStringLiteral("\u00C0\u00AF\n"));
        row("beyond U+10FFFF is no UTF-8", {"\xF4\x90\x80\x80\n"}, QStringLiteral("\u00F4\u0090\u0080\u0080\n"));
        row("stray continuation byte", {"\x80\xCF\x80\n"}, QStringLiteral("\u0080π\n"));
        // The buffer fills inside the euro sign: the two portions still show it whole.
        row("buffer fills inside a character", {QByteArray(510, 'a') + "\xE2\x82\xAC\n"},
            QString(510, QLatin1Char('a')) + QStringLiteral("€\n"));
    }

    void streamBufferShowsUtf8AndKeepsBytes()
    {
        QFETCH(QList<QByteArray>, writes);
        QFETCH(QString, shown);
        QConsoleWidget console;
        QConsoleStreamBuf buffer(&console);
        std::ostream stream(&buffer);
        for (const QByteArray &write : writes) {
            stream.write(write.constData(), write.size());
            stream.flush();
        }
        QCOMPARE(console.toPlainText(), shown);
    }

    void heldBytesShowWhenFlushed()
    {
        QConsoleWidget console;
        QConsoleStreamBuf buffer(&console);
        std::ostream stream(&buffer);
        stream << "x\xE2" << std::flush;
        QCOMPARE(console.toPlainText(), QStringLiteral("x"));
        buffer.FlushHeldBytes();
        QCOMPARE(console.toPlainText(), QStringLiteral("x\u00E2"));
        buffer.FlushHeldBytes();
        QCOMPARE(console.toPlainText(), QStringLiteral("x\u00E2"));
    }

    // A line typed on the console reaches the interpreter as UTF-8, and what it prints
    // comes back as typed.
    void typedLineIsUtf8()
    {
        QConsoleWidget console;
        LuaThread thread(nullptr, nullptr, nullptr, nullptr);
        console.SetLuaThread(&thread);
        ConsoleStreams streams(&console);
        QVERIFY(runLine(console, QStringLiteral("print(#'π€', 'π€')")));
        QCOMPARE(lastLines(console, 2), QStringLiteral("5\tπ€\nLua>"));
    }

    // A writer on another thread must neither flood the event queue nor lose or
    // reorder text, however fast it writes.
    void outputFromAnotherThreadIsCoalescedInOrder()
    {
        QConsoleWidget console;
        console.document()->setMaximumBlockCount(0);
        QSignalSpy deliveries(&console, &QConsoleWidget::SignalWrite);
        QConsoleStreamBuf buffer(&console);
        const int lineCount = 20000;
        std::atomic<bool> done{false};
        // The writer waits for the GUI thread to take its text, so keep the event
        // loop running until it has finished.
        std::thread writer([&buffer, &done] {
            std::ostream stream(&buffer);
            for (int i = 1; i <= lineCount; ++i)
                stream << i << '\n' << std::flush;
            done = true;
        });
        QTRY_VERIFY_WITH_TIMEOUT(done.load(), ScaledMs(60000));
        writer.join();
        QTRY_VERIFY(console.toPlainText().endsWith(QStringLiteral("\n%1\n").arg(lineCount)));

        QString expected;
        for (int i = 1; i <= lineCount; ++i)
            expected += QString::number(i) + QLatin1Char('\n');
        QCOMPARE(console.toPlainText(), expected);
    }

    void pendingOutputTravelsAsOneDelivery()
    {
        QConsoleWidget console;
        QSignalSpy deliveries(&console, &QConsoleWidget::SignalWrite);
        QConsoleStreamBuf buffer(&console);
        std::thread writer([&buffer] {
            std::ostream stream(&buffer);
            for (int i = 0; i < 100; ++i)
                stream << "line " << i << std::endl;
        });
        writer.join();
        QCOMPARE(deliveries.count(), 0);
        QCoreApplication::processEvents();
        QCOMPARE(deliveries.count(), 1);
        QVERIFY(console.toPlainText().startsWith(QStringLiteral("line 0\nline 1\n")));
        QVERIFY(console.toPlainText().endsWith(QStringLiteral("line 99\n")));
    }

    // A script that prints far more than the console keeps, and more than it shows in
    // a frame, and then ends: when the run's end arrives, the console shows exactly
    // the last paragraphs printed, in order, then what ends the run and the prompt,
    // with the error colour on the error lines alone. Each row: what the script does
    // after its loop, and what the console shows behind the loop's last line.
    void floodEndsWithTheLastParagraphsInOrder_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QString>("shownAfter");
        QTest::addColumn<int>("errorEvery"); // every so many printed lines begin "ERROR: "
        QTest::newRow("prompt") << QString() << "Lua>" << 0;
        QTest::newRow("error") << "error('boom', 0)" << "ERROR: boom\nLua>" << 0;
        QTest::newRow("os.exit") << "os.exit(3)" << "script called os.exit(3)\nLua>" << 0;
        QTest::newRow("error lines among the output") << "print('ERROR: last')" << "ERROR: last\nLua>" << 7;
        QTest::newRow("unfinished line") << "io.write('half')" << "halfLua>" << 0;
    }

    void floodEndsWithTheLastParagraphsInOrder()
    {
        QFETCH(QString, ending);
        QFETCH(QString, shownAfter);
        QFETCH(int, errorEvery);
        const int lineCount = 20000;
        QConsoleWidget console;
        LuaThread thread(nullptr, nullptr, nullptr, nullptr);
        console.SetLuaThread(&thread);
        ConsoleStreams streams(&console);
        // Runs after the console's own slot, which writes the prompt.
        QString atStop;
        connect(&thread, &LuaThread::LuaStopped, &console, [&] { atStop = console.toPlainText(); });
        const QString isError = errorEvery > 0 ? QStringLiteral("i % %1 == 0").arg(errorEvery) : QStringLiteral("false");
        thread.ExecuteCode(QStringLiteral("for i = 1, %1 do if %2 then print('ERROR: ' .. i) else print(i) end end %3")
                               .arg(lineCount).arg(isError, ending).toUtf8());
        QTRY_VERIFY_WITH_TIMEOUT(!atStop.isEmpty(), ScaledMs(30000));
        QVERIFY(thread.WaitForRunEnd(ScaledMs(5000)));

        QStringList printed;
        for (int i = 1; i <= lineCount; ++i)
            printed << (errorEvery > 0 && i % errorEvery == 0 ? QStringLiteral("ERROR: %1") : QStringLiteral("%1")).arg(i);
        printed += shownAfter.split(QLatin1Char('\n'));
        QCOMPARE(atStop, lastParagraphs(printed));
        QCOMPARE(console.toPlainText(), atStop);
        const QString wrong = wronglyColoured(console);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    // Output and error reports that a writer thread interleaves faster than the console
    // shows them, pending all at once: the first frame shows an in-order run of them
    // among those the cap keeps, and then the rest follows in order, frame by frame or
    // all at once ahead of a write on the GUI thread, with the error colour on the
    // error lines alone. Each row: the lines written, and the GUI thread's write (none:
    // the frames show the rest).
    void pendingFloodIsShownInOrder_data()
    {
        QTest::addColumn<int>("lineCount");
        QTest::addColumn<QString>("guiWrite");
        QTest::newRow("fewer than the cap, by frames") << 150 << QString();
        QTest::newRow("fewer than the cap, then a GUI write") << 150 << "end";
        QTest::newRow("more than the cap, by frames") << 1000 << QString();
        QTest::newRow("more than the cap, then a GUI write") << 1000 << "end";
    }

    void pendingFloodIsShownInOrder()
    {
        QFETCH(int, lineCount);
        QFETCH(QString, guiWrite);
        QConsoleWidget console;
        ConsoleStreams streams(&console);
        QStringList written;
        for (int i = 1; i <= lineCount; ++i)
            written << (i % 3 == 0 ? QStringLiteral("ERROR: %1") : QStringLiteral("%1")).arg(i);
        std::thread writer([&written] {
            for (const QString &line : written) {
                if (line.startsWith(QLatin1String("ERROR: ")))
                    std::cerr << line.toStdString() << std::endl;
                else
                    std::cout << line.toStdString() << '\n' << std::flush;
            }
        });
        writer.join();

        QCoreApplication::processEvents();
        const QStringList kept = written.mid(written.size() - QConsoleWidget::ParagraphLimit);
        const QStringList firstFrame = console.toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(!firstFrame.isEmpty());
        QCOMPARE(kept.mid(kept.indexOf(firstFrame.first()), firstFrame.size()), firstFrame);

        written << guiWrite;
        if (guiWrite.isEmpty()) {
            QTRY_COMPARE(console.toPlainText(), lastParagraphs(written));
        } else {
            console.Write(guiWrite);
            QCOMPARE(console.toPlainText(), lastParagraphs(written));
        }
        const QString wrong = wronglyColoured(console);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    // A line that reads as an expression prints its values; a statement runs as
    // before; errors quote the line as typed. Each row: the line, and what the
    // console shows between its line and the next prompt.
    void linesShowTheirValues_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("shown");
        QTest::newRow("arithmetic") << "6*7" << "42\n";
        QTest::newRow("leading equals sign") << "=6*7" << "42\n";
        QTest::newRow("several values") << "1, 'a', nil" << "1\ta\tnil\n";
        QTest::newRow("unset global") << "never_set" << "nil\n";
        QTest::newRow("library call") << "string.rep('ab', 2)" << "abab\n";
        QTest::newRow("assignment prints nothing") << "y = 5" << "";
        QTest::newRow("call without values prints only its output") << "print(1)" << "1\n";
        QTest::newRow("statement that returns") << "local t = {n = 3} return t.n" << "3\n";
        QTest::newRow("run-time error quotes the typed line")
            << "6*nil" << "ERROR: [\"6*nil\"] LINE 1: attempt to perform arithmetic on a nil value\n";
        QTest::newRow("equals sign, run-time error")
            << "=nil + 1" << "ERROR: [\"nil + 1\"] LINE 1: attempt to perform arithmetic on a nil value\n";
        QTest::newRow("equals sign, syntax error names the expression")
            << "=x y" << "ERROR: [string \"x y\"]:LINE 1: '<eof>' expected near 'y'\n";
        QTest::newRow("syntax error of a statement")
            << "x = = 1" << "ERROR: [string \"x = = 1\"]:LINE 1: unexpected symbol near '='\n";
        QTest::newRow("leading at sign is no file name")
            << "@x" << "ERROR: [string \"return @x\"]:LINE 1: unexpected symbol near '@'\n";
        QTest::newRow("error raised by a call") << "error('boom', 0)" << "ERROR: boom\n";
    }

    void linesShowTheirValues()
    {
        QFETCH(QString, line);
        QFETCH(QString, shown);
        QConsoleWidget console;
        LuaThread thread(nullptr, nullptr, nullptr, nullptr);
        console.SetLuaThread(&thread);
        ConsoleStreams streams(&console);
        QVERIFY(runLine(console, line));
        QCOMPARE(console.toPlainText(), QStringLiteral("Lua>") + line + QStringLiteral("\n") + shown
                                            + QStringLiteral("Lua>"));
    }

    // Clear empties the console; the prompt and the typed part of the line stay when
    // no script runs, so nothing typed is lost.
    void clearKeepsPromptAndTypedText()
    {
        QConsoleWidget console;
        LuaThread thread(nullptr, nullptr, nullptr, nullptr);
        console.SetLuaThread(&thread);
        ConsoleStreams streams(&console);
        QVERIFY(runLine(console, QStringLiteral("print('old output')")));
        QTest::keyClicks(&console, QStringLiteral("half"));
        console.Clear();
        QCOMPARE(console.toPlainText(), QStringLiteral("Lua>half"));
        QTest::keyClicks(&console, QStringLiteral(" = 1"));
        QTest::keyClick(&console, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(console.toPlainText(), QStringLiteral("Lua>half = 1\nLua>"), TryTimeoutMs());
        // The output before the clear is still below the prompt in no form.
        QVERIFY(!console.toPlainText().contains(QStringLiteral("old output")));
    }

    // Text typed but not sent when a script starts leaves the prompt for the history,
    // so the run does not look as if it had run that text.
    void unsentInputIsSetAside()
    {
        QConsoleWidget console;
        LuaThread thread(nullptr, nullptr, nullptr, nullptr);
        console.SetLuaThread(&thread);
        QTest::keyClicks(&console, QStringLiteral("not run"));
        console.SetAsideUnsentInput();
        QCOMPARE(console.toPlainText(), QStringLiteral("Lua>"));
        QTest::keyClick(&console, Qt::Key_Up);
        QCOMPARE(console.toPlainText(), QStringLiteral("Lua>not run"));
    }

    // Made small with the splitter, the console keeps the prompt in view.
    void promptStaysVisibleWhenMadeSmall()
    {
        QConsoleWidget console;
        LuaThread thread(nullptr, nullptr, nullptr, nullptr);
        console.SetLuaThread(&thread);
        console.resize(400, 400);
        console.show();
        QVERIFY(QTest::qWaitForWindowExposed(&console));
        QString lines;
        for (int i = 0; i < 60; ++i)
            lines += QStringLiteral("line %1\n").arg(i);
        console.Write(lines + QStringLiteral("Lua>"));
        QVERIFY(console.viewport()->rect().contains(console.cursorRect()));
        console.resize(400, 80);
        QTRY_VERIFY(console.viewport()->rect().contains(console.cursorRect()));
        QTest::qWait(50);
        QVERIFY(console.viewport()->rect().contains(console.cursorRect()));
    }
};

QTEST_MAIN(TestConsole)
#include "tst_console.moc"

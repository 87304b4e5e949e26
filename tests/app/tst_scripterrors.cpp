/*
 * Checks how script errors reach the editor: an error that names a line of the editor's script
 * marks that line, moves the caret there and offers the message as a tool tip, and the mark goes
 * with the next edit or run. It also covers errors raised from console lines, clicks on console
 * error lines, a failed save reported in the error colour, and the Go to line prompt. Each test
 * shows a fresh window whose user dialogs come from ScriptedDialogs, which answers from queued
 * values and records each request. runScript and runConsoleLine each start one run and wait for
 * exactly one LuaStopped, so every check sees a finished run. Lines are 0-based throughout, as the
 * editor reports them.
 */
#include "luathread.h"
#include "myscintilla.h"
#include "qconsolewidget.h"
#include "scripteddialogs.h"
#include "signalcounter.h"
#include "timescale.h"
#include "windowmain.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolTip>
#include <QtTest>

namespace {

// Lines that carry any marker, 0-based.
QList<int> markedLines(const MyScintilla &editor)
{
    // markerFindNext with the mask ~0u matches any marker number and returns -1 when no marked
    // line is left, which ends the loop. Restarting from line + 1 lists each marked line once.
    QList<int> lines;
    for (int line = editor.markerFindNext(0, ~0u); line >= 0; line = editor.markerFindNext(line + 1, ~0u))
        lines << line;
    return lines;
}

// The column comes back as well but is not used; only the caret's 0-based line matters here.
int caretLine(const MyScintilla &editor)
{
    int line = 0;
    int index = 0;
    editor.getCursorPosition(&line, &index);
    return line;
}

} // namespace

// An error that names a line of the editor's script marks that line and leads the
// caret there; Go to line asks for a number.
class TestScriptErrors : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void runErrorMarksItsLine_data();
    void runErrorMarksItsLine();
    void markGoesWithAnEditOrTheNextRun();
    void consoleLineFailingInTheScript();
    void clickOnAConsoleErrorLeadsToItsLine();
    void failedSaveShowsAsAnError();
    void goToLine();

private:
    void runScript(const QString &script);
    void runConsoleLine(const QString &line);
    MyScintilla *editor() const { return window->form().scintilla; }

    // cleanup resets the window before the dialogs object whose dialogs were handed to it.
    std::unique_ptr<ScriptedDialogs> user;
    std::unique_ptr<WindowMain> window;
};

void TestScriptErrors::init()
{
    user = std::make_unique<ScriptedDialogs>();
    window = std::make_unique<WindowMain>();
    // Prompts are answered from the scripted queue, so no modal dialog blocks the test.
    window->setUserDialogs(user->dialogs());
    window->show();
    // The tool-tip events and mouse clicks use viewport coordinates, which need an exposed window.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void TestScriptErrors::cleanup()
{
    window.reset();
    user.reset();
}

// The caret is put at 0,0 first, so any later move shows the line an error led to.
void TestScriptErrors::runScript(const QString &script)
{
    editor()->setText(script);
    // Caret at the top: a caret found on another line afterwards can only have been moved by the
    // error.
    editor()->setCursorPosition(0, 0);
    // The counter exists before the trigger, so a fast run's stop signal is still counted.
    const SignalCounter stopped(window->scriptThread(), &LuaThread::LuaStopped);
    window->form().actionRun->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(stopped.count(), 1, TryTimeoutMs());
}

// Types the line into the console and submits it with Return, then waits for the one stop that run
// ends with.
void TestScriptErrors::runConsoleLine(const QString &line)
{
    const SignalCounter stopped(window->scriptThread(), &LuaThread::LuaStopped);
    QTest::keyClicks(window->form().console, line);
    QTest::keyClick(window->form().console, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(stopped.count(), 1, TryTimeoutMs());
}

// Each row: a script and the 0-based line its error marks, or -1.
void TestScriptErrors::runErrorMarksItsLine_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("line");
    QTest::newRow("run-time error") << "a = 1\nb = 2\n  local c = nil + 1\nd = 4" << 2;
    QTest::newRow("error raised in a function") << "local function f()\n  error('inside')\nend\nf()" << 1;
    QTest::newRow("syntax error") << "a = 1\nb = = 2\n" << 1;
    // An error inside a loaded string or one raised with a table carries no line of the editor's
    // script, so nothing is marked and the caret stays at 0,0.
    QTest::newRow("error of a loaded string") << "a = 1\nloadstring('x = nil + 1')()" << -1;
    QTest::newRow("error without a location") << "a = 1\nerror({})" << -1;
    QTest::newRow("no error") << "a = 1" << -1;
}

void TestScriptErrors::runErrorMarksItsLine()
{
    QFETCH(QString, script);
    QFETCH(int, line);
    runScript(script);
    if (line < 0) {
        QCOMPARE(markedLines(*editor()), QList<int>());
        QCOMPARE(caretLine(*editor()), 0);
        return;
    }
    QCOMPARE(markedLines(*editor()), QList<int>{line});
    QCOMPARE(caretLine(*editor()), line);
    // The message is the line's tool tip, in the marker margin as on the text.
    const int y = int(editor()->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL,
                                              editor()->positionFromLineIndex(line, 0)))
                  + editor()->textHeight(line) / 2;
    // x = 5 lands in the marker margin and the viewport's middle on the text; y is the top of the
    // line plus half its height, its vertical middle.
    for (const int x : {5, editor()->viewport()->width() / 2}) {
        QHelpEvent help(QEvent::ToolTip, QPoint(x, y), editor()->viewport()->mapToGlobal(QPoint(x, y)));
        // Hiding first keeps the tip from the previous x from satisfying this check.
        QToolTip::hideText();
        QCoreApplication::sendEvent(editor()->viewport(), &help);
        QVERIFY2(QToolTip::text().contains(QStringLiteral("LINE %1:").arg(line + 1)), qPrintable(QToolTip::text()));
    }
    QVERIFY(window->form().console->toPlainText().contains(QStringLiteral("ERROR: ")));
}

void TestScriptErrors::markGoesWithAnEditOrTheNextRun()
{
    runScript(QStringLiteral("a = 1\nlocal b = nil + 1"));
    QCOMPARE(markedLines(*editor()), QList<int>{1});
    // Inserting a line above the mark shifts the marked line; the mark is expected to vanish
    // instead of moving with it.
    editor()->insertAt(QStringLiteral("-- note\n"), 0, 0);
    QCOMPARE(markedLines(*editor()), QList<int>());

    runScript(QStringLiteral("a = 1\nlocal b = nil + 1"));
    QCOMPARE(markedLines(*editor()), QList<int>{1});
    // A console line that runs cleanly also clears the mark left by the script run.
    runConsoleLine(QStringLiteral("x = 1"));
    QCOMPARE(markedLines(*editor()), QList<int>());
}

// A console line that calls into the script fails on a line of the script.
void TestScriptErrors::consoleLineFailingInTheScript()
{
    // Defining f raises nothing; only calling it from the console fails on f's second line.
    runScript(QStringLiteral("function f()\n  local v = nil .. 'x'\nend"));
    QCOMPARE(markedLines(*editor()), QList<int>());
    runConsoleLine(QStringLiteral("f()"));
    QCOMPARE(markedLines(*editor()), QList<int>{1});
    // The console line's own error names the console line, not the script.
    runConsoleLine(QStringLiteral("g()"));
    QCOMPARE(markedLines(*editor()), QList<int>());
}

void TestScriptErrors::clickOnAConsoleErrorLeadsToItsLine()
{
    runScript(QStringLiteral("a = 1\nb = 2\nc = 3\nlocal d = nil + 1"));
    editor()->setCursorPosition(0, 0);
    QConsoleWidget *console = window->form().console;
    QTextBlock block = console->document()->firstBlock();
    while (block.isValid() && !block.text().startsWith(QLatin1String("ERROR: ")))
        block = block.next();
    QVERIFY(block.isValid());
    QTextCursor atError(block);
    // 20 pixels right of the line's start keeps the click inside the error text.
    const QPoint point = console->cursorRect(atError).center() + QPoint(20, 0);
    QTest::mouseClick(console->viewport(), Qt::LeftButton, Qt::NoModifier, point);
    QCOMPARE(caretLine(*editor()), 3);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(editor()));

    // A click elsewhere in the console leaves the caret alone.
    editor()->setCursorPosition(0, 0);
    // A click on the console's first line, away from the error line, must not move the caret.
    QTest::mouseClick(console->viewport(), Qt::LeftButton, Qt::NoModifier,
                      console->cursorRect(QTextCursor(console->document()->firstBlock())).center());
    QCOMPARE(caretLine(*editor()), 0);
}

// The script goes on and learns nothing; the console tells the user, after what the
// script printed before the save, in the colour of errors, as it shows the script's own.
void TestScriptErrors::failedSaveShowsAsAnError()
{
    // The save targets a directory that does not exist, so it fails while the script runs on and
    // prints after.
    runScript(QStringLiteral("print('before')\n"
                             "d = dia.new('d') d:new_curve('c'):append_data(1, 2)\n"
                             "d:save_svg('/no/such/dir/x.svg')\n"
                             "print('after')\n"
                             "error('own')"));
    QConsoleWidget *console = window->form().console;
    QStringList lines;
    QList<QColor> colours;
    for (QTextBlock block = console->document()->firstBlock(); block.isValid(); block = block.next()) {
        lines << block.text();
        const QVector<QTextLayout::FormatRange> formats = block.layout()->formats();
        // A line's colour is the foreground of its first format range; an unformatted line gives
        // an invalid QColor, which is what plain output is compared with.
        colours << (formats.isEmpty() ? QColor() : formats.first().format.foreground().color());
    }
    const int before = lines.indexOf(QStringLiteral("before"));
    // indexOf gives -1 for a missing line, which the ordered comparison below rejects; on failure
    // every console line is printed.
    const int failure = lines.indexOf(QRegularExpression(QStringLiteral("^could not write /no/such/dir/x.svg: .+")));
    const int after = lines.indexOf(QStringLiteral("after"));
    const int error = lines.indexOf(QRegularExpression(QStringLiteral("^ERROR: .*own$")));
    // The save is carried out while the script runs on, so only what it printed before
    // the save is sure to come first.
    QVERIFY2(before >= 0 && before < failure && after > before && error > after, qPrintable(lines.join('\n')));
    QCOMPARE(colours[failure], QConsoleWidget::ErrorColor);
    QCOMPARE(colours[error], QConsoleWidget::ErrorColor);
    QCOMPARE(colours[after], QColor());
}

void TestScriptErrors::goToLine()
{
    editor()->setText(QStringLiteral("one\ntwo\nthree\nfour\n"));
    editor()->setCursorPosition(1, 2);
    user->numberAnswers << 4 << std::nullopt;
    window->form().actionGo_to_line->trigger();
    QCOMPARE(caretLine(*editor()), 3);
    QCOMPARE(user->numberRequests.size(), 1);
    const NumberRequest &asked = user->numberRequests.first();
    QCOMPARE(asked.title, QStringLiteral("Go to line"));
    QCOMPARE(asked.value, 2);
    QCOMPARE(asked.minimum, 1);
    // The text ends with a newline, giving a fifth, empty line, hence a maximum of 5.
    QCOMPARE(asked.maximum, 5);
    // Cancelled: the caret stays.
    window->form().actionGo_to_line->trigger();
    QCOMPARE(caretLine(*editor()), 3);
}

QTEST_MAIN(TestScriptErrors)
#include "tst_scripterrors.moc"

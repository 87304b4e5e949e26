/*
 * Exercises the main window's debugger: breakpoints in the editor's marker margin, halting a run
 * in debug mode, and the Call Stack, Variables, Watch, console and value-tip views that a halt
 * fills. The helpers in the anonymous namespace read marker bits and the caret line colour
 * straight from Scintilla and turn tree items into sorted text, so the checks do not depend on the
 * order of rows. Most halting tests go the same way: runToBreakpoint sets the text, clicks a
 * breakpoint, switches debug on and runs until Continue is enabled; the test then inspects the
 * views and calls finishRun, which continues and waits for the script thread to end before the
 * window goes out of scope. Each test builds its own WindowMain, so breakpoints and watches never
 * carry over.
 */
#include "breakpointdialog.h"
#include "editorsetup.h"
#include "diagramview.h"
#include "editortips.h"
#include "luathread.h"
#include "timescale.h"
#include "myscintilla.h"
#include "qconsolewidget.h"
#include "windowmain.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QToolTip>
#include <QTemporaryDir>
#include <QSplitter>
#include <QTableWidget>
#include <QTreeWidget>
#include <QtTest>


namespace {


// The editor defines the breakpoint marker first, then the current-line marker.
constexpr int BreakpointMarker = 0;
// The marker numbers are bit positions in Scintilla's marker mask; this one marks the line the run
// is at.
constexpr int CurrentLineMarker = 1;
// The line the script is halted at, apart from the caret line.
constexpr int HaltedLineMarker = 2;
// The line of the frame selected in the Call Stack when it is not the halted frame.
constexpr int FrameLineMarker = 3;
// Added beside the breakpoint marker on lines whose breakpoint has a condition or a log message.
constexpr int BreakpointSettingsMarker = 4;

bool hasMarker(const WindowMainForm &ui, int line, int marker)
{
    // markersAtLine returns a mask with bit n set for marker n; line is zero-based.
    return (ui.scintilla->markersAtLine(line) & (1u << marker)) != 0;
}

QColor caretLineColour(const WindowMainForm &ui)
{
    // Scintilla packs the colour as 0xBBGGRR, so red is the lowest byte: 0x102030 gives red 0x30,
    // green 0x20 and blue 0x10.
    const long bgr = ui.scintilla->SendScintilla(QsciScintillaBase::SCI_GETCARETLINEBACK);
    return QColor(int(bgr & 0xff), int((bgr >> 8) & 0xff), int((bgr >> 16) & 0xff));
}

QList<int> linesWithMarker(const WindowMainForm &ui, int marker)
{
    QList<int> lines;
    // Scans every line, so the result is zero-based and ascending, and empty when no line has the
    // marker.
    for (int line = 0; line < ui.scintilla->lines(); ++line) {
        if (hasMarker(ui, line, marker))
            lines << line;
    }
    return lines;
}

QTreeWidgetItem *childNamed(QTreeWidgetItem *parent, const QString &name)
{
    // Looks only at direct children and returns the first one whose column 0 matches.
    for (int i = 0; i < parent->childCount(); ++i) {
        if (parent->child(i)->text(0) == name)
            return parent->child(i);
    }
    return nullptr;
}

QTreeWidgetItem *topLevelNamed(QTreeWidget *tree, const QString &name)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        if (tree->topLevelItem(i)->text(0) == name)
            return tree->topLevelItem(i);
    }
    return nullptr;
}

// The point of the viewport over character `index` of `line`.
QPoint pointOf(const WindowMainForm &ui, int line, int index)
{
    const long position = ui.scintilla->positionFromLineIndex(line, index);
    // The pixel point of a position is the top-left of its character cell; the small offsets move
    // it inside the character, so the tip lookup finds that character and not its neighbour.
    return QPoint(int(ui.scintilla->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0ul, position)) + 1,
                  int(ui.scintilla->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0ul, position)) + 2);
}

QStringList childNames(QTreeWidgetItem *parent)
{
    QStringList names;
    for (int i = 0; i < parent->childCount(); ++i)
        names << parent->child(i)->text(0);
    // Sorted because Lua's pairs order is unspecified, so a comparison with a fixed list stays
    // stable.
    names.sort();
    return names;
}

QStringList childTexts(QTreeWidgetItem *parent)
{
    QStringList texts;
    for (int i = 0; i < parent->childCount(); ++i)
        texts << parent->child(i)->text(0) + QLatin1Char('=') + parent->child(i)->text(1);
    texts.sort();
    return texts;
}

// Lines 1 to 9 of the script the halting tests run.
const char *const HaltScript = "t = {a = 1, b = {c = 2}}\n"          // 1
                               "big = {} for i = 1, 100 do big[i] = i end\n" // 2
                               "sys = 'mine'\n"                       // 3
                               "local function f(n)\n"                // 4
                               "  local m = n + 1\n"                  // 5
                               "  return m\n"                         // 6
                               "end\n"                                // 7
                               "local r = f(1)\n"                     // 8
                               "print(r)\n";                          // 9

// Lines 1 to 11 of the script the halted console runs lines in; it halts at line 3,
// in inner, called by outer, called by the main chunk.
const char *const FrameScript = "local scale = 2\n"             // 1
                                "local function inner(p)\n"     // 2
                                "  local q = p * scale\n"       // 3
                                "  return q\n"                  // 4
                                "end\n"                         // 5
                                "local function outer(r)\n"     // 6
                                "  local v = inner(r + 1)\n"    // 7
                                "  return v\n"                  // 8
                                "end\n"                         // 9
                                "local top = 5\n"               // 10
                                "print('result', outer(top))\n"; // 11

// Types a line into the console and presses Return; returns what the console shows
// from the line on, as it stands when Return has been handled.
QString submitLine(QConsoleWidget *console, const QString &line)
{
    // Everything from this length on is the typed line, its newline and whatever the console
    // printed while handling Return, so output that comes later is not part of the result.
    const int before = console->toPlainText().size();
    QTest::keyClicks(console, line);
    QTest::keyClick(console, Qt::Key_Return);
    return console->toPlainText().mid(before);
}

} // namespace

class TestDebugView : public QObject
{
    Q_OBJECT

private:
    // Shows a window with `code` in the editor, a breakpoint clicked at `line`
    // (counted from 1) and debug mode switched on, then runs the script.
    static void runToBreakpoint(WindowMain &window, const QString &code, int line)
    {
        const WindowMainForm &ui = window.form();
        window.show();
        ui.scintilla->setText(code);
        // Emitting marginClicked stands in for a click in the marker margin; line - 1 turns the
        // one-based line into Scintilla's zero-based one.
        emit ui.scintilla->marginClicked(MarkerMargin, line - 1, Qt::NoModifier);
        // Debug mode is switched on before Run so that the breakpoint is in force for this run.
        ui.actionDebug->trigger();
        ui.actionRun->trigger();
        // Continue is enabled only once the script is halted, so this waits for the halt itself.
        QTRY_VERIFY_WITH_TIMEOUT(ui.actionContinue->isEnabled(), ScaledMs(5000));
    }

    // New, or Load of a script from a file of its own.
    static void startNextScript(WindowMain &window, bool load)
    {
        // New needs no file, so only Load writes one.
        if (!load) {
            window.form().actionNew->trigger();
            return;
        }
        // The directory and the file are removed when this helper returns, so the file exists only
        // while loadFile reads it.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("next.lua"));
        QFile file(path);
        // A failing QVERIFY returns from this helper only; callers check QTest::currentTestFailed
        // afterwards.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("a = 1\nb = 2\n");
        file.close();
        QVERIFY(window.loadFile(path));
    }

    static void finishRun(WindowMain &window)
    {
        window.form().actionContinue->trigger();
        // Run being enabled again shows that the window has seen the end of the run; WaitForRunEnd
        // then also waits for the thread itself.
        QTRY_VERIFY_WITH_TIMEOUT(window.form().actionRun->isEnabled(), ScaledMs(5000));
        QVERIFY(window.scriptThread()->WaitForRunEnd(ScaledMs(5000)));
    }

private slots:
    void marginClickTogglesABreakpoint()
    {
        WindowMain window;
        const WindowMainForm &ui = window.form();
        ui.scintilla->setText(QString(QStringLiteral("x = 1\n")).repeated(20));
        LuaThread *thread = window.scriptThread();
        emit ui.scintilla->marginClicked(MarkerMargin, 9, Qt::NoModifier);
        QVERIFY(thread->IsBreakpoint(10));
        QVERIFY(hasMarker(ui, 9, BreakpointMarker));
        // A second click on the same line, here with Shift held, removes the breakpoint again.
        emit ui.scintilla->marginClicked(MarkerMargin, 9, Qt::ShiftModifier);
        QVERIFY(!thread->IsBreakpoint(10));
        QVERIFY(!hasMarker(ui, 9, BreakpointMarker));
        emit ui.scintilla->marginClicked(0, 9, Qt::NoModifier); // the line-number margin
        QVERIFY(!thread->IsBreakpoint(10));
        QVERIFY(!hasMarker(ui, 9, BreakpointMarker));
    }

    void sixtyFifthBreakpointIsRefused()
    {
        WindowMain window;
        const WindowMainForm &ui = window.form();
        ui.scintilla->setText(QString(QStringLiteral("x = 1\n")).repeated(70));
        for (int line = 0; line < 65; ++line)
            emit ui.scintilla->marginClicked(MarkerMargin, line, Qt::NoModifier);
        QVERIFY(hasMarker(ui, 63, BreakpointMarker));
        QVERIFY(!hasMarker(ui, 64, BreakpointMarker));
        QVERIFY(!window.scriptThread()->IsBreakpoint(65));
        // The refusal is reported on the console, which may come after the click, so the check
        // retries.
        QTRY_VERIFY_WITH_TIMEOUT(ui.console->toPlainText().contains(
                                     QStringLiteral("ERROR: maximum number of breakpoints reached")),
                                 TryTimeoutMs());
        // A click on a breakpoint still removes it while the list is full.
        emit ui.scintilla->marginClicked(MarkerMargin, 0, Qt::NoModifier);
        QVERIFY(!hasMarker(ui, 0, BreakpointMarker));
        emit ui.scintilla->marginClicked(MarkerMargin, 64, Qt::NoModifier);
        QVERIFY(hasMarker(ui, 64, BreakpointMarker));
        QVERIFY(window.scriptThread()->IsBreakpoint(65));
    }

    void clearAllBreakpointsEmptiesMarginAndList()
    {
        WindowMain window;
        const WindowMainForm &ui = window.form();
        ui.scintilla->setText(QStringLiteral("a = 1\nb = 2\n"));
        emit ui.scintilla->marginClicked(MarkerMargin, 1, Qt::NoModifier);
        // Clearing all breakpoints must remove the margin marker and the thread's entry alike.
        ui.actionClear_all_breakpoints->trigger();
        QVERIFY(!hasMarker(ui, 1, BreakpointMarker));
        QVERIFY(!window.scriptThread()->IsBreakpoint(2));
    }

    // The editor keeps the markers of deleted lines on the line above; a new or loaded
    // script must not inherit breakpoints that the next Run would hand to the thread.
    void newAndLoadStartWithoutBreakpoints_data()
    {
        QTest::addColumn<bool>("load");
        QTest::newRow("New") << false;
        QTest::newRow("Load") << true;
    }

    void newAndLoadStartWithoutBreakpoints()
    {
        QFETCH(bool, load);
        WindowMain window;
        const WindowMainForm &ui = window.form();
        ui.scintilla->setText(QString(QStringLiteral("x = 1\n")).repeated(10));
        emit ui.scintilla->marginClicked(MarkerMargin, 4, Qt::NoModifier);
        emit ui.scintilla->marginClicked(MarkerMargin, 7, Qt::NoModifier);
        // Marks the old script as saved before New or Load replaces it.
        ui.scintilla->setModified(false);
        startNextScript(window, load);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(ui.scintilla->markerFindNext(0, 1u << BreakpointMarker), -1);
        // The thread must also have dropped every breakpoint of the old ten-line script.
        for (int line = 1; line <= 10; ++line)
            QVERIFY(!window.scriptThread()->IsBreakpoint(line));
    }

    void debugPanelWidthFollowsTheMode()
    {
        WindowMain window;
        window.show();
        const WindowMainForm &ui = window.form();
        QSplitter *splitter = ui.splitterDebugInfo;
        // While debug mode is off the debug panel, the splitter's second part, has no width; QTRY
        // because the layout settles only after show.
        QTRY_COMPARE_WITH_TIMEOUT(splitter->sizes().value(1), 0, TryTimeoutMs());
        ui.actionDebug->trigger();
        QCOMPARE(ui.actionDebug->text(), QStringLiteral("Debug On"));
        QVERIFY(window.scriptThread()->IsDebugModeOn());
        QVERIFY(splitter->sizes().value(1) > 0);
        const int total = splitter->sizes().value(0) + splitter->sizes().value(1);
        // A width chosen by the user, which switching debug on again must bring back.
        splitter->setSizes({total - 250, 250});
        ui.actionDebug->trigger();
        QCOMPARE(ui.actionDebug->text(), QStringLiteral("Debug Off"));
        QVERIFY(!window.scriptThread()->IsDebugModeOn());
        // Switching debug off collapses the panel but keeps the chosen width for later.
        QCOMPARE(splitter->sizes().value(1), 0);
        // Reset Lua with debug mode off leaves the remembered width alone.
        ui.actionReset_Lua->trigger();
        ui.actionDebug->trigger();
        QCOMPARE(splitter->sizes().value(1), 250);
        // Reset Lua with debug mode on switches it off in the window too.
        ui.actionReset_Lua->trigger();
        QVERIFY(!ui.actionDebug->isChecked());
        QCOMPARE(ui.actionDebug->text(), QStringLiteral("Debug Off"));
        QCOMPARE(splitter->sizes().value(1), 0);
        QVERIFY(!window.scriptThread()->IsDebugModeOn());
        ui.actionDebug->trigger();
        QCOMPARE(splitter->sizes().value(1), 250);
    }

    void haltShowsLineStackAndVariables()
    {
        WindowMain window;
        const WindowMainForm &ui = window.form();
        runToBreakpoint(window, QString::fromLatin1(HaltScript), 6);
        QVERIFY(hasMarker(ui, 5, CurrentLineMarker));
        int line = -1;
        int index = -1;
        ui.scintilla->getCursorPosition(&line, &index);
        QCOMPARE(line, 5);
        // The editor is read-only while the script is halted.
        QVERIFY(ui.scintilla->isReadOnly());

        QTableWidget *stack = ui.tableWidgetCallStack;
        QCOMPARE(stack->rowCount(), 2);
        QCOMPARE(stack->item(0, 0)->text(), QStringLiteral("f"));
        QCOMPARE(stack->item(0, 1)->text(), QStringLiteral("6"));
        QCOMPARE(stack->item(1, 0)->text(), QStringLiteral("main chunk"));
        QCOMPARE(stack->item(1, 1)->text(), QStringLiteral("8"));
        QCOMPARE(stack->horizontalHeaderItem(0)->text(), QStringLiteral("function"));

        QTreeWidget *tree = ui.treeWidgetVariables;
        QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("local"));
        QCOMPARE(tree->topLevelItem(1)->text(0), QStringLiteral("global"));
        // f's locals at the halt: n is the argument 1, and m = n + 1 is 2.
        QCOMPARE(childTexts(tree->topLevelItem(0)), QStringList({"m=2", "n=1"}));
        QTreeWidgetItem *globals = topLevelNamed(tree, QStringLiteral("global"));
        QCOMPARE(childNamed(globals, QStringLiteral("sys")), nullptr); // named like a module
        QTreeWidgetItem *t = childNamed(globals, QStringLiteral("t"));
        QVERIFY(t != nullptr);
        QCOMPARE(t->text(2), QStringLiteral("table"));
        // Nested tables in a preview show as "{…}"; both key orders are accepted because pairs
        // order is unspecified.
        QVERIFY2(QStringList({"{a = 1, b = {…}}", "{b = {…}, a = 1}"}).contains(t->text(1)), qPrintable(t->text(1)));
        // Before it is expanded, a table has a single placeholder child "..." with an empty value,
        // which keeps the expand arrow; expanding fetches the real entries.
        QCOMPARE(childTexts(t), QStringList({"...="}));
        t->setExpanded(true);
        // After expanding, the placeholder is replaced by the two entries a and b.
        QCOMPARE(childTexts(t).size(), 2);
        QCOMPARE(childTexts(t).value(0), QStringLiteral("a=1"));
        QTreeWidgetItem *b = childNamed(t, QStringLiteral("b"));
        b->setExpanded(true);
        QCOMPARE(childTexts(b), QStringList({"c=2"}));
        // Expanding again (collapse, expand) keeps the entries without asking again.
        t->setExpanded(false);
        t->setExpanded(true);
        QCOMPARE(childTexts(t).size(), 2);
        QTreeWidgetItem *big = childNamed(globals, QStringLiteral("big"));
        big->setExpanded(true);
        // big holds 100 entries but shows 50 and one "more" row; moreRowsReachEveryEntry follows
        // that row further.
        QCOMPARE(big->childCount(), 51);

        finishRun(window);
        QVERIFY(!hasMarker(ui, 5, CurrentLineMarker));
        QVERIFY(!tree->isEnabled());
        QCOMPARE(stack->rowCount(), 2); // kept until the next halt
        // The script goes on after Continue and prints r, which is f(1) = 2.
        QTRY_VERIFY_WITH_TIMEOUT(ui.console->toPlainText().contains(QStringLiteral("\n2\n")), TryTimeoutMs());
    }

    // The caret line keeps its own colour in debug mode; only the halted line has the
    // halt's colour, and only while the script is halted there.
    void haltedLineIsMarkedApartFromTheCaretLine()
    {
        WindowMain window;
        const WindowMainForm &ui = window.form();
        runToBreakpoint(window, QString::fromLatin1(HaltScript), 6);
        // Only the halted line carries the halt marker, and the caret line keeps the editor's
        // usual colour.
        QCOMPARE(linesWithMarker(ui, HaltedLineMarker), QList<int>{5});
        QCOMPARE(caretLineColour(ui), editorCaretLineColor());
        QVERIFY(caretLineColour(ui) != haltedLineColor());
        ui.actionStepOver->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(linesWithMarker(ui, HaltedLineMarker), QList<int>{8}, TryTimeoutMs());
        finishRun(window);
        // Once the run has ended, neither the halt marker nor the current-line marker is left, and
        // the caret line colour is unchanged.
        QCOMPARE(linesWithMarker(ui, HaltedLineMarker), QList<int>());
        QCOMPARE(linesWithMarker(ui, CurrentLineMarker), QList<int>());
        QCOMPARE(caretLineColour(ui), editorCaretLineColor());
    }

    // A selected frame shows its own locals and its line, apart from the halted line;
    // the table itself can not be edited.
    void selectingAFrameShowsItsLocalsAndLine()
    {
        WindowMain window;
        const WindowMainForm &ui = window.form();
        runToBreakpoint(window, QString::fromLatin1(HaltScript), 6);
        QTableWidget *stack = ui.tableWidgetCallStack;
        QTreeWidget *tree = ui.treeWidgetVariables;
        QCOMPARE(stack->rowCount(), 2);
        // At a halt the selection starts on row 0, the halted function.
        QCOMPARE(stack->currentRow(), 0);
        QCOMPARE(childNames(topLevelNamed(tree, QStringLiteral("local"))), QStringList({"m", "n"}));

        stack->selectRow(1);
        QCOMPARE(childNames(topLevelNamed(tree, QStringLiteral("local"))), QStringList({"f"}));
        QCOMPARE(linesWithMarker(ui, FrameLineMarker), QList<int>{7});
        QCOMPARE(linesWithMarker(ui, HaltedLineMarker), QList<int>{5});
        // Globals are the same whichever frame is selected.
        QVERIFY(childNamed(topLevelNamed(tree, QStringLiteral("global")), QStringLiteral("t")) != nullptr);

        stack->selectRow(0);
        QCOMPARE(childNames(topLevelNamed(tree, QStringLiteral("local"))), QStringList({"m", "n"}));
        QCOMPARE(linesWithMarker(ui, FrameLineMarker), QList<int>());

        // A double click on a name opens no editor, nor does any other way in.
        ui.tabWidgetDebugInfo->setCurrentWidget(ui.tab_2);
        QTRY_VERIFY(stack->isVisible());
        stack->selectRow(1);
        const QRect cell = stack->visualItemRect(stack->item(1, 0));
        QTest::mouseDClick(stack->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
        // Asking the view to edit directly must open no editor either; an open one would show as a
        // QLineEdit in the viewport.
        stack->edit(stack->model()->index(0, 0));
        QVERIFY(stack->viewport()->findChildren<QLineEdit *>().isEmpty());
        QCOMPARE(stack->item(1, 0)->text(), QStringLiteral("main chunk"));

        // The next halt starts from the halted function again, and the run's end
        // leaves no frame marked.
        ui.actionStepOver->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(linesWithMarker(ui, HaltedLineMarker), QList<int>{8}, TryTimeoutMs());
        // After the step the selection is back on the halted frame and no frame line is marked.
        QCOMPARE(stack->currentRow(), 0);
        QCOMPARE(linesWithMarker(ui, FrameLineMarker), QList<int>());
        finishRun(window);
        QCOMPARE(linesWithMarker(ui, FrameLineMarker), QList<int>());
    }

    // F11 steps in, Shift+F11 out, F10 over, wherever the keyboard is.
    void stepKeysDriveTheHaltedScript()
    {
        WindowMain window;
        const WindowMainForm &ui = window.form();
        runToBreakpoint(window, QString::fromLatin1(HaltScript), 8);
        // The step keys work through shortcuts, which need an active window with focus inside it.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        ui.scintilla->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(ui.scintilla));
        QTest::keyClick(ui.scintilla, Qt::Key_F11);
        QTRY_COMPARE_WITH_TIMEOUT(linesWithMarker(ui, HaltedLineMarker), QList<int>{4}, TryTimeoutMs());
        QTest::keyClick(ui.scintilla, Qt::Key_F11, Qt::ShiftModifier);
        QTRY_COMPARE_WITH_TIMEOUT(linesWithMarker(ui, HaltedLineMarker), QList<int>{8}, TryTimeoutMs());
        // F10 steps over the last line, and the script ends.
        QTest::keyClick(ui.scintilla, Qt::Key_F10);
        QTRY_VERIFY_WITH_TIMEOUT(ui.actionRun->isEnabled(), TryTimeoutMs());
        QVERIFY(window.scriptThread()->WaitForRunEnd(ScaledMs(5000)));
        // The keys were taken as commands only; none of them changed the text.
        QCOMPARE(ui.scintilla->text(), QString::fromLatin1(HaltScript));
    }

    // F5 is Run while idle and Continue while halted; Ctrl+F10 runs to the caret.
    void debuggerKeysContinueAndRunToTheCaret()
    {
        WindowMain window;
        const WindowMainForm &ui = window.form();
        runToBreakpoint(window, QString::fromLatin1(HaltScript), 5);
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        ui.scintilla->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(ui.scintilla));
        // Run is disabled while halted, so F5 here can only mean Continue.
        QVERIFY(!ui.actionRun->isEnabled());
        ui.scintilla->setCursorPosition(8, 0);
        QTest::keyClick(ui.scintilla, Qt::Key_F10, Qt::ControlModifier);
        QTRY_COMPARE_WITH_TIMEOUT(linesWithMarker(ui, HaltedLineMarker), QList<int>{8}, TryTimeoutMs());
        QCOMPARE(ui.statusBar->currentMessage(), QStringLiteral("halted at line 9 (run to caret)"));
        QTest::keyClick(ui.scintilla, Qt::Key_F5);
        QTRY_VERIFY_WITH_TIMEOUT(ui.actionRun->isEnabled(), TryTimeoutMs());
        QVERIFY(window.scriptThread()->WaitForRunEnd(ScaledMs(5000)));
        QVERIFY(ui.statusBar->currentMessage().startsWith(QLatin1String("finished in ")));
        QCOMPARE(ui.scintilla->text(), QString::fromLatin1(HaltScript));
        // Collects the shortcut texts of the Debugger menu to check that F5 and Ctrl+F10 are bound
        // there.
        QStringList debuggerMenu;
        for (const QAction *action : ui.menuDebugger->actions())
            debuggerMenu << action->shortcut().toString();
        QVERIFY(debuggerMenu.contains(QStringLiteral("F5")));
        QVERIFY(debuggerMenu.contains(QStringLiteral("Ctrl+F10")));
    }

    // What the last script's halt showed goes with it.
    void newAndLoadForgetTheHaltsValues_data() { newAndLoadStartWithoutBreakpoints_data(); }

    void newAndLoadForgetTheHaltsValues()
    {
        QFETCH(bool, load);
        WindowMain window;
        const WindowMainForm &ui = window.form();
        runToBreakpoint(window, QString::fromLatin1(HaltScript), 5);
        finishRun(window);
        // The run has ended, but its call stack is still shown, as haltShowsLineStackAndVariables
        // checks.
        QVERIFY(ui.tableWidgetCallStack->rowCount() > 0);
        ui.scintilla->setModified(false);
        startNextScript(window, load);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(ui.tableWidgetCallStack->rowCount(), 0);
        // Every top-level group of the Variables tree must be left with no entries.
        for (int at = 0; at < ui.treeWidgetVariables->topLevelItemCount(); ++at)
            QCOMPARE(ui.treeWidgetVariables->topLevelItem(at)->childCount(), 0);
    }

    // Break on error says why at once and marks the frame that raised the error;
    // Continue ends the run with the usual message.
    void haltAtAnErrorSaysWhy()
    {
        WindowMain window;
        const WindowMainForm &ui = window.form();
        window.show();
        ui.scintilla->setText(QStringLiteral("local function f(v)\n"
                                             "  local w = v * 2\n"
                                             "  return w + nil\n"
                                             "end\n"
                                             "print(f(4))\n"));
        ui.actionDebug->trigger();
        ui.actionRun->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(ui.actionContinue->isEnabled(), ScaledMs(5000));
        const QString message =
            QStringLiteral("[\"return w + nil\"] LINE 3: attempt to perform arithmetic on a nil value");
        // The console gives the reason at once, prefixed with "halted at error: ".
        QTRY_VERIFY_WITH_TIMEOUT(ui.console->toPlainText().contains(QStringLiteral("halted at error: ") + message),
                                 TryTimeoutMs());
        // The usual "ERROR: " line must not appear while the script is still halted.
        QVERIFY(!ui.console->toPlainText().contains(QStringLiteral("ERROR: ")));
        QTableWidget *stack = ui.tableWidgetCallStack;
        QCOMPARE(stack->rowCount(), 2);
        // Only the frame that raised the error carries the message as a tooltip and a background
        // of its own.
        QCOMPARE(stack->item(0, 0)->toolTip(), QStringLiteral("halted at error: ") + message);
        QVERIFY(stack->item(0, 0)->background() != stack->item(1, 0)->background());
        QCOMPARE(stack->item(1, 0)->toolTip(), QString());
        finishRun(window);
        // After Continue the run ends with the usual "ERROR: " line and the same message.
        QTRY_VERIFY_WITH_TIMEOUT(ui.console->toPlainText().contains(QStringLiteral("ERROR: ") + message),
                                 TryTimeoutMs());
    }

    // Through the dialog: a condition that is no expression is refused in the dialog,
    // a valid one and a log point are armed, survive an edit above them, show their
    // settings as the margin's tip, and narrow the halt in the run.
    void breakpointDialogArmsConditionsAndLogPoints()
    {
        WindowMain window;
        const WindowMainForm &ui = window.form();
        window.show();
        ui.scintilla->setText(QStringLiteral("local total = 0\n"      // 1
                                             "for i = 1, 5 do\n"      // 2
                                             "  total = total + i\n"  // 3
                                             "end\n"                  // 4
                                             "print('total', total)\n")); // 5
        LuaThread *thread = window.scriptThread();
        // A right click opens the dialog as a child of the window, so findChild finds the one that
        // is open.
        const auto openDialog = [&](int line) {
            emit ui.scintilla->marginRightClicked(MarkerMargin, line, Qt::NoModifier);
            auto *dialog = window.findChild<BreakpointDialog *>();
            return dialog;
        };
        BreakpointDialog *dialog = openDialog(2);
        QVERIFY(dialog != nullptr);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Breakpoint"));
        QTRY_VERIFY(dialog->isVisible());
        auto *condition = dialog->findChild<QLineEdit *>(QStringLiteral("conditionEdit"));
        // Focus starts in the condition field, so typing goes there at once.
        QCOMPARE(dialog->focusWidget(), static_cast<QWidget *>(condition));
        // A statement is no expression, so Return keeps the dialog open, shows the error and arms
        // nothing.
        QTest::keyClicks(condition, QStringLiteral("while true do end"));
        QTest::keyClick(condition, Qt::Key_Return);
        QVERIFY(dialog->isVisible());
        auto *error = dialog->findChild<QLabel *>(QStringLiteral("errorLabel"));
        QVERIFY2(error->isVisibleTo(dialog) && error->text().startsWith(QStringLiteral("condition: ")),
                 qPrintable(error->text()));
        QVERIFY(!thread->IsBreakpoint(3));
        QVERIFY(!hasMarker(ui, 2, BreakpointMarker));
        condition->clear();
        QTest::keyClicks(condition, QStringLiteral("i == 4"));
        QTest::keyClick(condition, Qt::Key_Return);
        QVERIFY(!dialog->isVisible());
        QVERIFY(thread->IsBreakpoint(3));
        QVERIFY(hasMarker(ui, 2, BreakpointMarker));
        QVERIFY(hasMarker(ui, 2, BreakpointSettingsMarker));
        QCOMPARE(thread->GetBreakpointSettings(3).condition, QStringLiteral("i == 4"));
        // The closed dialog is deleted later, so the next findChild can only find the new one.
        QTRY_COMPARE(window.findChildren<BreakpointDialog *>().size(), 0);

        dialog = openDialog(4);
        QVERIFY(dialog != nullptr);
        // "{nothing" has no closing brace, so the log message is refused with the reason shown.
        QTest::keyClicks(dialog->findChild<QLineEdit *>(QStringLiteral("logMessageEdit")),
                         QStringLiteral("sum is {total}, {nothing"));
        QTest::keyClick(dialog->findChild<QLineEdit *>(QStringLiteral("logMessageEdit")), Qt::Key_Return);
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("errorLabel"))->text(),
                 QStringLiteral("log message: unclosed '{'"));
        // Ten backspaces remove ", {nothing" (two characters and eight), leaving "sum is {total}".
        for (int i = 0; i < 10; ++i)
            QTest::keyClick(dialog->findChild<QLineEdit *>(QStringLiteral("logMessageEdit")), Qt::Key_Backspace);
        QTest::keyClick(dialog->findChild<QLineEdit *>(QStringLiteral("logMessageEdit")), Qt::Key_Return);
        QVERIFY(!dialog->isVisible());
        QVERIFY(hasMarker(ui, 4, BreakpointSettingsMarker));
        QTRY_COMPARE(window.findChildren<BreakpointDialog *>().size(), 0);

        // The markers move with their lines; the settings go with them.
        ui.scintilla->insertAt(QStringLiteral("-- moved down\n"), 0, 0);
        // The inserted line moves both settings markers down one line, from 2 and 4 to 3 and 5.
        QCOMPARE(linesWithMarker(ui, BreakpointSettingsMarker), QList<int>({3, 5}));

        // The margin's tip names the settings.
        QWidget *viewport = ui.scintilla->viewport();
        const long position = ui.scintilla->positionFromLineIndex(3, 0);
        const QPoint inMargin(ui.scintilla->marginWidth(0) + ui.scintilla->marginWidth(1) / 2,
                              int(ui.scintilla->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0ul, position)) + 3);
        QHelpEvent help(QEvent::ToolTip, inMargin, viewport->mapToGlobal(inMargin));
        QApplication::sendEvent(viewport, &help);
        QTRY_COMPARE(QToolTip::text(), QStringLiteral("condition: i == 4"));

        ui.actionDebug->trigger();
        ui.actionRun->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(ui.actionContinue->isEnabled(), ScaledMs(5000));
        QCOMPARE(thread->GetHaltedLine(), 4);
        QCOMPARE(childTexts(topLevelNamed(ui.treeWidgetVariables, QStringLiteral("local"))),
                 QStringList({"i=4", "total=6"}));
        finishRun(window);
        // One Continue ends the run, so i == 5 did not halt and the log point printed "sum is 15"
        // without halting, just before the script's own print.
        QTRY_VERIFY2_WITH_TIMEOUT(ui.console->toPlainText().contains(QStringLiteral("sum is 15\ntotal\t15\n")),
                                  qPrintable(ui.console->toPlainText()), TryTimeoutMs());
    }

    // Watches added on the page are evaluated at every halt in the selected frame,
    // tables among them expand, a failing one shows its error, and removing one
    // leaves the others.
    void watchPageFollowsTheSteps()
    {
        WindowMain window;
        const WindowMainForm &ui = window.form();
        runToBreakpoint(window,
                        QStringLiteral("local n = 0\n"       // 1
                                       "local t = {5, 6}\n"  // 2
                                       "n = n + 1\n"         // 3
                                       "n = n + 10\n"        // 4
                                       "n = n + 100\n"       // 5
                                       "print(n)\n"),        // 6
                        3);
        QTreeWidget *watch = ui.treeWidgetWatch;
        QAction *add = window.findChild<QAction *>(QStringLiteral("actionAddWatch"));
        for (const char *expression : {"n * 2", "t", "nothing.x"}) {
            // Each trigger appends a watch, and its expression is set in column 0 of the new last
            // item.
            add->trigger();
            watch->topLevelItem(watch->topLevelItemCount() - 1)->setText(0, QLatin1String(expression));
        }
        // Watches are evaluated after their text is set, so the checks wait for them.
        QTRY_COMPARE(watch->topLevelItem(2)->text(0), QStringLiteral("nothing.x"));
        QTRY_COMPARE(watch->topLevelItem(0)->text(1), QStringLiteral("0"));
        QCOMPARE(watch->topLevelItem(0)->text(2), QStringLiteral("number"));
        // A failing expression shows its Lua error as its value.
        QTRY_VERIFY(watch->topLevelItem(2)->text(1).contains(QStringLiteral("attempt to index global 'nothing'")));
        QTreeWidgetItem *t = watch->topLevelItem(1);
        QCOMPARE(t->text(2), QStringLiteral("table"));
        t->setExpanded(true);
        QCOMPARE(childTexts(t), QStringList({"1=5", "2=6"}));

        // Each step runs one line: n becomes 1, 11 and 111, so n * 2 reads 2, 22 and 222.
        for (const char *expected : {"2", "22", "222"}) {
            ui.actionStepOver->trigger();
            QTRY_COMPARE_WITH_TIMEOUT(watch->topLevelItem(0)->text(1), QLatin1String(expected), TryTimeoutMs());
        }
        watch->setCurrentItem(watch->topLevelItem(1));
        window.findChild<QAction *>(QStringLiteral("actionRemoveWatch"))->trigger();
        QCOMPARE(watch->topLevelItemCount(), 2);
        QCOMPARE(watch->topLevelItem(1)->text(0), QStringLiteral("nothing.x"));
        // The remaining watch keeps its value after another is removed.
        QCOMPARE(watch->topLevelItem(0)->text(1), QStringLiteral("222"));
        finishRun(window);
    }

    void dottedPathUnderTheMouse_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a name") << "x = count + 1" << 5 << "count";
        QTest::newRow("its last letter") << "x = count + 1" << 8 << "count";
        // Index 9 is the space after "count", which is on no name.
        QTest::newRow("after the name") << "x = count + 1" << 9 << "";
        // In "print(a.b.c)" index 8 is "b", so the path ends at "b"; index 10 is "c" and gives the
        // whole path.
        QTest::newRow("a path up to the name") << "print(a.b.c)" << 8 << "a.b";
        QTest::newRow("the end of a path") << "print(a.b.c)" << 10 << "a.b.c";
        QTest::newRow("a keyword") << "  return label" << 3 << "";
        QTest::newRow("a name after a keyword") << "  return label" << 10 << "label";
        // A keyword inside a path gives no path at all.
        QTest::newRow("a keyword in a path") << "x = a.end" << 7 << "";
        // Index 7 is "b" after "..", which is concatenation, so only "b" is taken.
        QTest::newRow("after a concatenation") << "s = a..b" << 7 << "b";
        // Fields of a call result or of an indexed value give no path.
        QTest::newRow("a field of a call") << "v = f().x" << 8 << "";
        QTest::newRow("a field of an index") << "v = t[1].x" << 9 << "";
        QTest::newRow("a number") << "v = 1.5" << 6 << "";
        // Index 5 is the dot itself, which is on no name.
        QTest::newRow("a dot") << "v = a.b" << 5 << "";
        QTest::newRow("underscores and digits") << "_x1 = 0" << 1 << "_x1";
    }

    void dottedPathUnderTheMouse()
    {
        QFETCH(QString, line);
        QFETCH(int, index);
        QFETCH(QString, expected);
        QCOMPARE(dottedPathAt(line, index), expected);
    }

    // While halted, a name under the mouse shows its value as the selected frame
    // sees it; keywords, strings, unknown names and a running or ended script show
    // nothing.
    void valueTipsShowTheFramesValues()
    {
        WindowMain window;
        const WindowMainForm &ui = window.form();
        runToBreakpoint(window,
                        QStringLiteral("cfg = {size = {w = 7}}\n"          // 1
                                       "local function f(count)\n"         // 2
                                       "  local label = 'n' .. count\n"    // 3
                                       "  return label, unknown, cfg.size.w\n" // 4
                                       "end\n"                             // 5
                                       "print(f(3))\n"),                   // 6
                        4);
        auto *tips = window.findChild<EditorTips *>();
        QVERIFY(tips != nullptr);
        const auto tipAt = [&](int line, int index) { return tips->tipAt(pointOf(ui, line, index)); };
        QCOMPARE(tipAt(3, 10), QStringLiteral("label = n3"));
        // Index 18 of "local function f(count)" is inside the parameter name, which also resolves
        // in f's frame.
        QCOMPARE(tipAt(1, 18), QStringLiteral("count = 3"));
        // Along "cfg.size.w" the tip shows the path up to the character under the mouse: index 34
        // is "w", 30 is "size" and 26 is "cfg".
        QCOMPARE(tipAt(3, 34), QStringLiteral("cfg.size.w = 7"));
        QCOMPARE(tipAt(3, 30), QStringLiteral("cfg.size = {w = 7}"));
        QCOMPARE(tipAt(3, 26), QStringLiteral("cfg = {size = {…}}"));
        QCOMPARE(tipAt(2, 23), QStringLiteral("count = 3"));
        QCOMPARE(tipAt(3, 3), QString());   // return
        QCOMPARE(tipAt(3, 18), QString());  // unknown
        QCOMPARE(tipAt(2, 17), QString());  // inside 'n'

        // The real event shows the same text.
        const QPoint point = pointOf(ui, 3, 10);
        QHelpEvent help(QEvent::ToolTip, point, ui.scintilla->viewport()->mapToGlobal(point));
        QApplication::sendEvent(ui.scintilla->viewport(), &help);
        QTRY_COMPARE(QToolTip::text(), QStringLiteral("label = n3"));

        // The main chunk's frame has f, not label.
        ui.tableWidgetCallStack->selectRow(1);
        QCOMPARE(tipAt(3, 10), QString());
        // In the main chunk's frame f is a function, shown by its address, so only the prefix is
        // checked.
        QVERIFY(tipAt(5, 6).startsWith(QStringLiteral("f = 0x")));
        finishRun(window);
        // Once the run has ended, no value tip is shown.
        QCOMPARE(tipAt(5, 6), QString());
    }

    // A table of the Variables tree or the Watch page becomes a new diagram or fills
    // the Table page, and the page shows; one that does not fit says why.
    void tablesArePlottedAndTabulated()
    {
        WindowMain window;
        const WindowMainForm &ui = window.form();
        runToBreakpoint(window,
                        QStringLiteral("ys = {3, 1, 4, 1, 5}\n"
                                       "pairs_ = {{0, 1}, {1, 2}, {2, 4}}\n"
                                       "local xy = {{1, 2, 3}, {10, 20, 30}}\n"
                                       "grid = {{1, 'a', 2.5}, {3, 'b'}}\n"
                                       "mixed = {1, 'x', {}}\n"
                                       "local stop = 1\n"),
                        6);
        QTreeWidget *tree = ui.treeWidgetVariables;
        QTreeWidgetItem *globals = topLevelNamed(tree, QStringLiteral("global"));
        QTreeWidgetItem *locals = topLevelNamed(tree, QStringLiteral("local"));
        QAction *plot = window.findChild<QAction *>(QStringLiteral("actionPlotVariable"));
        QAction *table = window.findChild<QAction *>(QStringLiteral("actionShowVariableInTable"));
        QCOMPARE(plot->text(), QStringLiteral("Plot in diagram"));
        QCOMPARE(table->text(), QStringLiteral("Show in table"));
        // The diagram is named after the variable, and the curve after its first word, so for "ys
        // (2)" the curve is "ys"; points come out as "key:value".
        const auto curvePoints = [&](const QString &diagram) {
            QStringList texts;
            QCPGraph *graph = window.diagramView()->curve(diagram, diagram.section(QLatin1Char(' '), 0, 0));
            if (graph == nullptr)
                return QStringLiteral("no curve");
            for (auto it = graph->data()->constBegin(); it != graph->data()->constEnd(); ++it)
                texts << QStringLiteral("%1:%2").arg(it->key).arg(it->value);
            return texts.join(QLatin1Char(' '));
        };
        const auto choose = [&](QTreeWidgetItem *item, QAction *action) {
            tree->setCurrentItem(item);
            action->trigger();
        };

        // Starting from the Source code page shows that plotting switches to the Diagram page.
        ui.tabWidget->setCurrentWidget(ui.tabSourceCode);
        choose(childNamed(globals, QStringLiteral("ys")), plot);
        // A plain array of numbers is plotted against its indices 1 to 5.
        QCOMPARE(curvePoints(QStringLiteral("ys")), QStringLiteral("1:3 2:1 3:4 4:1 5:5"));
        QCOMPARE(ui.tabWidget->currentWidget(), ui.tabDiagram);
        choose(childNamed(globals, QStringLiteral("pairs_")), plot);
        // An array of pairs gives one x, y point per pair.
        QCOMPARE(curvePoints(QStringLiteral("pairs_")), QStringLiteral("0:1 1:2 2:4"));
        choose(childNamed(locals, QStringLiteral("xy")), plot);
        // Two arrays of equal length: the first gives x and the second y.
        QCOMPARE(curvePoints(QStringLiteral("xy")), QStringLiteral("1:10 2:20 3:30"));
        QTreeWidgetItem *pairs = childNamed(globals, QStringLiteral("pairs_"));
        pairs->setExpanded(true);
        // The child row "3" of pairs_ is {2, 4}, which plots against indices 1 and 2 in a diagram
        // named "pairs_.3".
        choose(childNamed(pairs, QStringLiteral("3")), plot);
        QCOMPARE(curvePoints(QStringLiteral("pairs_.3")), QStringLiteral("1:2 2:4"));

        ui.tabWidget->setCurrentWidget(ui.tabSourceCode);
        choose(childNamed(globals, QStringLiteral("grid")), table);
        QCOMPARE(ui.tabWidget->currentWidget(), ui.tabTable);
        // Two rows, and as many columns as the longest row, 3; the short row leaves its last cell
        // empty.
        QCOMPARE(ui.tableWidget->rowCount(), 2);
        QCOMPARE(ui.tableWidget->columnCount(), 3);
        QStringList cells;
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 3; ++column)
                cells << (ui.tableWidget->item(row, column) ? ui.tableWidget->item(row, column)->text() : QString());
        QCOMPARE(cells, QStringList({"1", "a", "2.5", "3", "b", ""}));

        choose(childNamed(globals, QStringLiteral("mixed")), plot);
        // A table that cannot be plotted gives its reason in the status bar.
        QCOMPARE(ui.statusBar->currentMessage(),
                 QStringLiteral("mixed: element 3 is a table where element 1 is no table"));
        choose(childNamed(globals, QStringLiteral("ys")), table);
        QCOMPARE(ui.statusBar->currentMessage(), QStringLiteral("ys: a table needs an array of arrays"));
        // A refused table leaves the Table page as grid filled it, two rows.
        QCOMPARE(ui.tableWidget->rowCount(), 2);

        // From the Watch page, under a name of its own.
        window.findChild<QAction *>(QStringLiteral("actionAddWatch"))->trigger();
        ui.treeWidgetWatch->topLevelItem(0)->setText(0, QStringLiteral("ys"));
        QTRY_COMPARE(ui.treeWidgetWatch->topLevelItem(0)->text(2), QStringLiteral("table"));
        ui.treeWidgetWatch->setCurrentItem(ui.treeWidgetWatch->topLevelItem(0));
        window.findChild<QAction *>(QStringLiteral("actionPlotWatch"))->trigger();
        // A diagram named "ys" exists already, so the watch's plot gets the name "ys (2)".
        QCOMPARE(curvePoints(QStringLiteral("ys (2)")), QStringLiteral("1:3 2:1 3:4 4:1 5:5"));
        finishRun(window);
    }

    // A click on a line without code sets the breakpoint on the next line with code
    // and says so; a breakpoint that editing left on such a line moves when the run
    // starts, its settings with it.
    void breakpointsGoWhereTheCodeIs()
    {
        WindowMain window;
        const WindowMainForm &ui = window.form();
        window.show();
        ui.scintilla->setText(QStringLiteral("-- setup\n"     // 0
                                             "local a = 1\n"  // 1
                                             "\n"             // 2
                                             "-- note\n"      // 3
                                             "a = a + 1\n"    // 4
                                             "print(a)\n"));  // 5
        LuaThread *thread = window.scriptThread();
        emit ui.scintilla->marginClicked(MarkerMargin, 0, Qt::NoModifier);
        QCOMPARE(linesWithMarker(ui, BreakpointMarker), QList<int>{1});
        QVERIFY(thread->IsBreakpoint(2));
        QVERIFY(!thread->IsBreakpoint(1));
        QVERIFY2(ui.statusBar->currentMessage().contains(QStringLiteral("line 2")),
                 qPrintable(ui.statusBar->currentMessage()));
        emit ui.scintilla->marginClicked(MarkerMargin, 2, Qt::NoModifier);
        QCOMPARE(linesWithMarker(ui, BreakpointMarker), QList<int>({1, 4}));
        // A click on the breakpoint's own line still removes it.
        emit ui.scintilla->marginClicked(MarkerMargin, 4, Qt::NoModifier);
        QCOMPARE(linesWithMarker(ui, BreakpointMarker), QList<int>{1});

        // Set with a condition, then the line is commented out.
        emit ui.scintilla->marginRightClicked(MarkerMargin, 4, Qt::NoModifier);
        auto *dialog = window.findChild<BreakpointDialog *>();
        QVERIFY(dialog != nullptr);
        dialog->findChild<QLineEdit *>(QStringLiteral("conditionEdit"))->setText(QStringLiteral("a == 2"));
        dialog->accept();
        QCOMPARE(linesWithMarker(ui, BreakpointSettingsMarker), QList<int>{4});
        ui.scintilla->insertAt(QStringLiteral("-- "), 4, 0);
        ui.actionDebug->trigger();
        QCOMPARE(linesWithMarker(ui, BreakpointMarker), QList<int>({1, 5}));
        QCOMPARE(linesWithMarker(ui, BreakpointSettingsMarker), QList<int>{5});
        QCOMPARE(thread->GetBreakpointSettings(6).condition, QStringLiteral("a == 2"));
        QVERIFY(!thread->IsBreakpoint(5));
        QCOMPARE(ui.statusBar->currentMessage(), QStringLiteral("breakpoints moved to code: line 5 to 6"));

        // The condition is false now that the increment is a comment: one halt.
        ui.actionRun->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(ui.actionContinue->isEnabled(), ScaledMs(5000));
        QCOMPARE(thread->GetHaltedLine(), 2);
        finishRun(window);
        // The script prints a, which is 1 now.
        QTRY_VERIFY_WITH_TIMEOUT(ui.console->toPlainText().contains(QStringLiteral("\n1\n")), TryTimeoutMs());
    }

    // Both locals show the name they were declared with, and each opens its own table.
    void shadowedLocalsOpenTheirOwnTables()
    {
        WindowMain window;
        const WindowMainForm &ui = window.form();
        runToBreakpoint(window,
                        QStringLiteral("local t = {outer = 1}\n"
                                       "do\n"
                                       "  local t = {inner = 2}\n"
                                       "  local stop = 3\n"
                                       "end\n"),
                        4);
        QTreeWidgetItem *locals = topLevelNamed(ui.treeWidgetVariables, QStringLiteral("local"));
        QVERIFY(locals != nullptr);
        QStringList opened;
        for (int i = 0; i < locals->childCount(); ++i) {
            QTreeWidgetItem *item = locals->child(i);
            // Only the table locals are opened; stop is skipped.
            if (item->text(2) != QLatin1String("table"))
                continue;
            QCOMPARE(item->text(0), QStringLiteral("t"));
            item->setExpanded(true);
            opened << childTexts(item);
        }
        opened.sort();
        // Each t opens its own table, one holding outer and the other inner.
        QCOMPARE(opened, QStringList({"inner=2", "outer=1"}));
        finishRun(window);
    }

    // Run hands the breakpoints over before the script starts, so even the first
    // line of a short script halts.
    void breakpointOnTheFirstLineHalts()
    {
        WindowMain window;
        runToBreakpoint(window, QStringLiteral("local first = 1\n"), 1);
        QCOMPARE(window.scriptThread()->GetHaltedLine(), 1);
        finishRun(window);
    }

    void expandingAfterContinueReportsNotHalted()
    {
        WindowMain window;
        const WindowMainForm &ui = window.form();
        // Halted on the last line, "print(r)".
        runToBreakpoint(window, QString::fromLatin1(HaltScript), 9);
        QTreeWidgetItem *t = childNamed(topLevelNamed(ui.treeWidgetVariables, QStringLiteral("global")),
                                        QStringLiteral("t"));
        QVERIFY(t != nullptr);
        // The user expands right after Continue, before the tree is disabled.
        window.scriptThread()->Continue();
        QVERIFY(window.scriptThread()->WaitForRunEnd(ScaledMs(5000)));
        t->setExpanded(true);
        // Expanding once the run is over fetches nothing; the placeholder stays, and the console
        // reports that the debugger is not halted.
        QCOMPARE(childTexts(t), QStringList({"...="}));
        QTRY_VERIFY_WITH_TIMEOUT(ui.console->toPlainText().contains(QStringLiteral("ERROR: debugger not halted")), TryTimeoutMs());
    }

    // While the script is halted, a line typed on the console runs in the frame
    // selected in the Call Stack, as a watch does, and prints at once behind the line:
    // the values of an expression (a table as its preview), what it prints, or its
    // error. An assignment changes the frame's local or upvalue, which the Variables
    // page shows and the script goes on with; a line that runs away is cut.
    void consoleLinesRunInTheSelectedFrame_data()
    {
        QTest::addColumn<int>("frame");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("local");  // one of the frame's locals afterwards, as name=value
        QTest::addColumn<QString>("result"); // what the script prints when it goes on
        QTest::newRow("an expression in the halted function") << 0 << "p * scale" << "12\n" << "p=6" << "12";
        QTest::newRow("= prints the values") << 0 << "=p, scale" << "6\t2\n" << "" << "12";
        // outer's frame sees its own r; p is inner's local and is nil there.
        QTest::newRow("the caller's frame sees its own locals") << 1 << "=r, p" << "5\tnil\n" << "r=5" << "12";
        QTest::newRow("the main chunk's frame") << 2 << "top + scale" << "7\n" << "top=5" << "12";
        QTest::newRow("a table shows as its preview") << 1 << "{r, r + 1, r + 2}" << "{5, 6, 7}\n" << "" << "12";
        QTest::newRow("print runs in the frame") << 0 << "print('p is', p)" << "p is\t6\n" << "" << "12";
        // With p set to 1, inner returns 2 and the script prints 2.
        QTest::newRow("assigning a local") << 0 << "p = 1" << "" << "p=1" << "2";
        // scale is an upvalue of inner, so setting it to 10 makes p * scale 60.
        QTest::newRow("assigning an upvalue") << 0 << "scale = 10" << "" << "p=6" << "60";
        // inner is already running when r is changed, so the printed result stays 12 even though
        // the local shows 40.
        QTest::newRow("assigning a local of the caller") << 1 << "r = 40" << "" << "r=40" << "12";
        QTest::newRow("an error") << 0 << "p.x"
                                  << "ERROR: [\"p.x\"] LINE 1: attempt to index global 'p' (a number value)\n" << ""
                                  << "12";
        QTest::newRow("a syntax error") << 0 << "p +"
                                        << "ERROR: [string \"p +\"]:LINE 1: '=' expected near '+'\n" << "" << "12";
        QTest::newRow("a line that runs away is cut") << 0 << "=(function() while true do end end)()"
                                                      << "ERROR: query took too long\n" << "" << "12";
    }

    void consoleLinesRunInTheSelectedFrame()
    {
        QFETCH(int, frame);
        QFETCH(QString, line);
        QFETCH(QString, shown);
        QFETCH(QString, local);
        QFETCH(QString, result);
        WindowMain window;
        const WindowMainForm &ui = window.form();
        runToBreakpoint(window, QString::fromLatin1(FrameScript), 3);
        // The frame is selected before the line is typed, so the line runs there.
        ui.tableWidgetCallStack->selectRow(frame);
        // Every row, the runaway loop included, must finish within the scaled two seconds.
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(submitLine(ui.console, line), line + QLatin1Char('\n') + shown);
        QVERIFY2(clock.elapsed() < ScaledMs(2000), qPrintable(QString::number(clock.elapsed())));
        // A console line must never end the halt.
        QVERIFY(window.scriptThread()->IsHalted());
        if (!local.isEmpty())
            QVERIFY2(childTexts(topLevelNamed(ui.treeWidgetVariables, QStringLiteral("local"))).contains(local),
                     qPrintable(childTexts(topLevelNamed(ui.treeWidgetVariables, QStringLiteral("local"))).join(' ')));
        finishRun(window);
        // The script goes on with whatever the line changed and prints "result" and a tab before
        // its value.
        QTRY_VERIFY2_WITH_TIMEOUT(ui.console->toPlainText().contains(QStringLiteral("result\t") + result + QLatin1Char('\n')),
                                  qPrintable(ui.console->toPlainText()), TryTimeoutMs());
    }

    // A line typed while the script runs is still the script's input in debug mode;
    // once the script is halted, lines are the debugger's and the history recalls them.
    void consoleFeedsARunningScriptAndQueriesAHaltedOne()
    {
        WindowMain window;
        const WindowMainForm &ui = window.form();
        window.show();
        ui.scintilla->setText(QStringLiteral("local s = io.read('*l')\n"
                                             "print('got ' .. s)\n"
                                             "local stop = 1\n"));
        emit ui.scintilla->marginClicked(MarkerMargin, 2, Qt::NoModifier);
        ui.actionDebug->trigger();
        ui.actionRun->trigger();
        // Right after Run the script is waiting in io.read and not halted.
        QVERIFY(window.scriptThread()->IsScriptActive());
        QVERIFY(!window.scriptThread()->IsHalted());
        // This line is the script's input; once it is read, the script runs on to the breakpoint.
        submitLine(ui.console, QStringLiteral("hello"));
        QTRY_VERIFY_WITH_TIMEOUT(ui.actionContinue->isEnabled(), TryTimeoutMs());
        QVERIFY(ui.console->toPlainText().contains(QStringLiteral("hello\ngot hello\n")));
        // Now halted, the line is a debugger query: s is "hello", so the result is "hello!".
        QCOMPARE(submitLine(ui.console, QStringLiteral("=s .. '!'")), QStringLiteral("=s .. '!'\nhello!\n"));
        // Up recalls the last debugger line into the input.
        QTest::keyClick(ui.console, Qt::Key_Up);
        QVERIFY(ui.console->toPlainText().endsWith(QStringLiteral("hello!\n=s .. '!'")));
        finishRun(window);
    }

    // A table of more than 51 entries shows 50 and a last row "… N more", N the
    // entries not shown yet, which brings the next 100 in its place when expanded,
    // so every entry can be reached; in the Variables tree and on the Watch page.
    void moreRowsReachEveryEntry_data()
    {
        QTest::addColumn<bool>("watch");
        QTest::newRow("Variables") << false;
        QTest::newRow("Watch") << true;
    }

    void moreRowsReachEveryEntry()
    {
        QFETCH(bool, watch);
        WindowMain window;
        const WindowMainForm &ui = window.form();
        runToBreakpoint(window,
                        QStringLiteral("big = {} for i = 1, 100 do big[i] = i end\n"
                                       "huge = {} for i = 1, 1000 do huge[i] = i * 2 end\n"
                                       "local stop = 1\n"),
                        3);
        // In the Variables tree the global item is used; on the Watch page a watch is added and
        // waited for until its type column says table.
        const auto tableItem = [&](const QString &name) -> QTreeWidgetItem * {
            if (!watch)
                return childNamed(topLevelNamed(ui.treeWidgetVariables, QStringLiteral("global")), name);
            window.findChild<QAction *>(QStringLiteral("actionAddWatch"))->trigger();
            QTreeWidget *tree = ui.treeWidgetWatch;
            tree->topLevelItem(tree->topLevelItemCount() - 1)->setText(0, name);
            // The watch is evaluated once its edit has ended.
            const auto evaluated = [&] {
                QTreeWidgetItem *item = topLevelNamed(tree, name);
                return item != nullptr && item->text(2) == QLatin1String("table") ? item : nullptr;
            };
            // qWaitFor returns false on timeout, so the caller gets nullptr and its QVERIFY fails.
            return QTest::qWaitFor([&] { return evaluated() != nullptr; }, TryTimeoutMs()) ? evaluated() : nullptr;
        };
        QTreeWidgetItem *big = tableItem(QStringLiteral("big"));
        QVERIFY(big != nullptr);
        big->setExpanded(true);
        // 100 entries show as the first 50 and one "more" row.
        QCOMPARE(big->childCount(), 51);
        QCOMPARE(big->child(49)->text(0) + '=' + big->child(49)->text(1), QStringLiteral("50=50"));
        // The row counts what is still hidden: 100 - 50.
        QCOMPARE(big->child(50)->text(0), QStringLiteral("… 50 more"));
        // Expanding the "more" row replaces it with up to 100 further entries; only 50 remain, so
        // there are 100 entries and no "more" row afterwards.
        big->child(50)->setExpanded(true);
        QCOMPARE(big->childCount(), 100);
        QCOMPARE(big->child(99)->text(0) + '=' + big->child(99)->text(1), QStringLiteral("100=100"));

        QTreeWidgetItem *huge = tableItem(QStringLiteral("huge"));
        QVERIFY(huge != nullptr);
        // The preview lists the first values, then "…" and the length.
        QCOMPARE(huge->text(1), QStringLiteral("{2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, … } (#1000)"));
        huge->setExpanded(true);
        QStringList mores;
        // Follows the last child while it starts with an ellipsis, noting its text and how many
        // entries come before it.
        while (huge->childCount() > 0 && huge->child(huge->childCount() - 1)->text(0).startsWith(QChar(0x2026))) {
            QTreeWidgetItem *more = huge->child(huge->childCount() - 1);
            mores << more->text(0) + QStringLiteral(" after ") + QString::number(huge->childCount() - 1);
            more->setExpanded(true);
        }
        // Each expansion adds 100: 50 + 950 hidden, then 150 + 850, up to 950 + 50, after which no
        // "more" row is left.
        QCOMPARE(mores, QStringList({"… 950 more after 50", "… 850 more after 150", "… 750 more after 250",
                                     "… 650 more after 350", "… 550 more after 450", "… 450 more after 550",
                                     "… 350 more after 650", "… 250 more after 750", "… 150 more after 850",
                                     "… 50 more after 950"}));
        QCOMPARE(huge->childCount(), 1000);
        // Every entry is there, in order, with key i + 1 and value 2 * (i + 1).
        for (int i = 0; i < 1000; ++i)
            QCOMPARE(huge->child(i)->text(0) + '=' + huge->child(i)->text(1),
                     QStringLiteral("%1=%2").arg(i + 1).arg(2 * (i + 1)));
        finishRun(window);
    }

    void stepCommandsMoveTheCurrentLine()
    {
        WindowMain window;
        const WindowMainForm &ui = window.form();
        runToBreakpoint(window, QString::fromLatin1(HaltScript), 8);
        QVERIFY(hasMarker(ui, 7, CurrentLineMarker));
        ui.actionStepIn->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(hasMarker(ui, 4, CurrentLineMarker), ScaledMs(5000));
        QVERIFY(!hasMarker(ui, 7, CurrentLineMarker));
        QTRY_COMPARE_WITH_TIMEOUT(ui.tableWidgetCallStack->rowCount(), 2, TryTimeoutMs());
        ui.actionStepOut->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(hasMarker(ui, 8, CurrentLineMarker), ScaledMs(5000));
        QCOMPARE(ui.tableWidgetCallStack->rowCount(), 1);
        finishRun(window);
    }
};

QTEST_MAIN(TestDebugView)
#include "tst_debugview.moc"

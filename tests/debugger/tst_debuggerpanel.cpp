/*
 * DebuggerPanel is built on widgets of a plain QWidget, as a main window would supply them, and
 * wired to a real LuaThread. The tests run short Lua scripts and check what the call stack table,
 * the variables and watch trees, and the status bar show at each halt and at the end of a run. The
 * Panel fixture also does the window's part: it connects the run and continue actions and the
 * thread's halted, continued and stopped signals to the panel. The script runs on the thread
 * without blocking the test, so every test waits for halts and stops by counting signals with QTRY
 * timeouts. Breakpoints are synced to the thread before each run.
 */
#include "breakpointmargin.h"
#include "debuggerpanel.h"
#include "editorsetup.h"
#include "luathread.h"
#include "lualexer.h"
#include "myscintilla.h"
#include "resultviews.h"
#include "signalcounter.h"
#include "timescale.h"

#include <QAction>
#include <QBoxLayout>
#include <QFont>
#include <QHeaderView>
#include <QRegularExpression>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {

// The panel on widgets of its own, as a window would give it them, and the script
// thread it reads.
struct Panel
{
    Panel()
        : thread(nullptr, nullptr, nullptr, nullptr)
    {
        // configureEditor has to run first because the markers it returns are handed to
        // DebuggerPanel below and are used by the tests to find breakpoint markers.
        markers = configureEditor(editor, &lexer, QFont());
        // The action is checkable so that debug mode shows in its checked state, which
        // switchDebugModeOn sets and the run-to-caret test reads.
        debugAction->setCheckable(true);
        auto *splitter = new QSplitter(&window);
        (new QHBoxLayout(&window))->addWidget(splitter);
        debugTabs = new QTabWidget(splitter);
        // The watch tree sits inside a page of its own, so that page, and not the tree, is the
        // tab; the width test selects watchPage for this reason.
        watchPage = new QWidget;
        auto *watch = new QTreeWidget(watchPage);
        (new QVBoxLayout(watchPage))->addWidget(watch);
        // variables and callStack are created without a parent and are parented only when addTab
        // takes them into the tab widget.
        debugTabs->addTab(variables, QStringLiteral("Variables"));
        debugTabs->addTab(callStack, QStringLiteral("Call Stack"));
        debugTabs->addTab(watchPage, QStringLiteral("Watch"));
        auto *pages = new QTabWidget(splitter);
        auto *tablePage = new QWidget;
        auto *diagramPage = new QWidget;
        pages->addTab(tablePage, QStringLiteral("Table"));
        pages->addTab(diagramPage, QStringLiteral("Diagram"));
        // The last argument gives the panel the script text, as UTF-8, whenever it asks for it.
        panel = new DebuggerPanel({editor, debugAction, runAction, continueAction, runToCaretAction, splitter,
                                   debugTabs, variables, callStack, watchPage, watch, pages, tablePage, diagramPage,
                                   statusBar},
                                  &thread, &views, markers, [this] { return editor->text().toUtf8(); });
        // The window's part: the actions' commands and the script thread's news.
        QObject::connect(runAction, &QAction::triggered, panel, [this] { run(); });
        QObject::connect(continueAction, &QAction::triggered, panel, [this] { thread.Continue(); });
        // Each halt goes to showHalt, which fills the pages and writes the halt's cause on the
        // status line, as statusLineSaysWhyTheScriptHalted checks.
        QObject::connect(&thread, &LuaThread::LuaHalted, panel, [this] { panel->showHalt(); });
        QObject::connect(&thread, &LuaThread::LuaContinued, panel, [this] { panel->clearHaltedLine(); });
        QObject::connect(&thread, &LuaThread::LuaStopped, panel, [this] { panel->showRunEnd(); });
        watchTree = watch;
    }

    void run()
    {
        // The sync must come before ExecuteCode so the thread already holds the margin's
        // breakpoints when the code starts; otherwise the script would run past them.
        panel->breakpoints().syncToScriptThread();
        thread.ExecuteCode(editor->text().toUtf8());
    }

    void switchDebugModeOn()
    {
        // The check is set before switchDebugMode is called, the same order the first test uses.
        debugAction->setChecked(true);
        panel->switchDebugMode();
    }

    // A check that failed while the script is halted must not leave it waiting.
    ~Panel()
    {
        // Stopping and then waiting lets the script thread finish before the fixture's widgets and
        // thread are destroyed.
        thread.RequestStop();
        thread.WaitForRunEnd();
    }

    LuaLexer lexer;
    EditorMarkers markers;
    // Members are initialised in declaration order, so the window is built before the members
    // below that take &window as their parent.
    QWidget window;
    MyScintilla *editor = new MyScintilla(&window);
    QAction *debugAction = new QAction(&window);
    QAction *runAction = new QAction(&window);
    QAction *continueAction = new QAction(&window);
    QAction *runToCaretAction = new QAction(&window);
    QStatusBar *statusBar = new QStatusBar(&window);
    QTreeWidget *variables = new QTreeWidget;
    QTableWidget *callStack = new QTableWidget;
    // The watch tree is assigned at the end of the constructor, after it has been created inside
    // its page.
    QTreeWidget *watchTree = nullptr;
    QTabWidget *debugTabs = nullptr;
    QWidget *watchPage = nullptr;
    ResultViews views;
    LuaThread thread;
    DebuggerPanel *panel = nullptr;
};

// Each row is read as "function:line" from columns 0 and 1, for example "f:3"; both items must
// exist in every row.
QStringList rows(const QTableWidget *table)
{
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row)
        texts << table->item(row, 0)->text() + QLatin1Char(':') + table->item(row, 1)->text();
    return texts;
}

QStringList childTexts(const QTreeWidgetItem *item)
{
    QStringList texts;
    for (int i = 0; i < item->childCount(); ++i)
        texts << item->child(i)->text(0) + QLatin1Char('=') + item->child(i)->text(1);
    // Sorting makes the result independent of the order in which the locals are listed, giving
    // {"m=2", "n=1"} in the first test.
    texts.sort();
    return texts;
}

} // namespace

// The halted script as the pages show it, with no window around them.
class TestDebuggerPanel : public QObject
{
    Q_OBJECT

private slots:
    void haltFillsThePagesOfTheSelectedFrame()
    {
        Panel panel;
        panel.editor->setText(QStringLiteral("local function f(n)\n"
                                             "  local m = n + 1\n"
                                             "  return m\n"
                                             "end\n"
                                             "local r = f(1)\n"
                                             "print(r)\n"));
        // The layout carries the watch expression "n * 10", so the watch tree has a row to
        // evaluate at each halt.
        panel.panel->restoreLayout({{800, 200}, {1000, 0}, {QStringLiteral("n * 10")}});
        panel.panel->breakpoints().toggle(2);
        panel.debugAction->setChecked(true);
        panel.panel->switchDebugMode();
        // Switching debug mode on changes the action's text to "Debug On".
        QCOMPARE(panel.debugAction->text(), QStringLiteral("Debug On"));
        const SignalCounter halted(&panel.thread, &LuaThread::LuaHalted);
        panel.panel->breakpoints().syncToScriptThread();
        panel.thread.ExecuteCode(panel.editor->text().toUtf8());
        QTRY_COMPARE_WITH_TIMEOUT(halted.count(), 1, TryTimeoutMs());

        QCOMPARE(rows(panel.callStack), QStringList({"f:3", "main chunk:5"}));
        QCOMPARE(panel.variables->topLevelItem(0)->text(0), QStringLiteral("local"));
        QCOMPARE(childTexts(panel.variables->topLevelItem(0)), QStringList({"m=2", "n=1"}));
        QCOMPARE(panel.watchTree->topLevelItem(0)->text(1), QStringLiteral("10"));

        // The caller's frame: its locals and the watch evaluated there.
        panel.callStack->selectRow(1);
        QTreeWidgetItem *callerLocals = panel.variables->topLevelItem(0);
        // The main chunk holds only f, because r is not yet in scope while its initialiser is
        // still running.
        QCOMPARE(callerLocals->childCount(), 1);
        QCOMPARE(callerLocals->child(0)->text(0), QStringLiteral("f"));
        QCOMPARE(callerLocals->child(0)->text(2), QStringLiteral("function"));
        QVERIFY(panel.watchTree->topLevelItem(0)->text(2).isEmpty()); // n is nil there: an error

        panel.thread.Continue();
        QVERIFY(panel.thread.WaitForRunEnd(ScaledMs(5000)));
    }

    // Each halt names its cause on the status line until the script goes on.
    void statusLineSaysWhyTheScriptHalted()
    {
        Panel panel;
        panel.editor->setText(QStringLiteral("local x = 0\n"
                                             "x = x + 1\n"
                                             "x = x + 1\n"
                                             "while true do x = x + 1 end\n"));
        panel.panel->breakpoints().toggle(1);
        panel.switchDebugModeOn();
        const SignalCounter halted(&panel.thread, &LuaThread::LuaHalted);
        const SignalCounter stopped(&panel.thread, &LuaThread::LuaStopped);
        panel.run();
        QTRY_COMPARE_WITH_TIMEOUT(halted.count(), 1, TryTimeoutMs());
        QCOMPARE(panel.statusBar->currentMessage(), QStringLiteral("halted at line 2 (breakpoint)"));
        panel.thread.StepOver();
        QTRY_COMPARE_WITH_TIMEOUT(halted.count(), 2, TryTimeoutMs());
        QCOMPARE(panel.statusBar->currentMessage(), QStringLiteral("halted at line 3 (step)"));
        panel.thread.Continue();
        // The continued signal calls clearHaltedLine, which empties the status line while the
        // endless loop runs.
        QTRY_VERIFY_WITH_TIMEOUT(panel.statusBar->currentMessage().isEmpty(), TryTimeoutMs());
        panel.thread.Halt();
        QTRY_COMPARE_WITH_TIMEOUT(halted.count(), 3, TryTimeoutMs());
        // Halt stops the endless loop, so the reported line is 4.
        QCOMPARE(panel.statusBar->currentMessage(), QStringLiteral("halted at line 4 (halt)"));
        panel.thread.RequestStop();
        QTRY_COMPARE_WITH_TIMEOUT(stopped.count(), 1, TryTimeoutMs());
        QVERIFY2(panel.statusBar->currentMessage().startsWith(QLatin1String("stopped after ")),
                 qPrintable(panel.statusBar->currentMessage()));

        // The time of a halt is not the script's.
        panel.editor->setText(QStringLiteral("local t = nil\nprint(t.x)\n"));
        panel.run();
        QTRY_COMPARE_WITH_TIMEOUT(halted.count(), 4, TryTimeoutMs());
        QCOMPARE(panel.statusBar->currentMessage(), QStringLiteral("halted at error"));
        // The script stays halted at the error for 600 ms; the check below shows that this wait is
        // left out of LastRunSeconds.
        QTest::qWait(600);
        panel.thread.Continue();
        QTRY_COMPARE_WITH_TIMEOUT(stopped.count(), 2, TryTimeoutMs());
        const QString failed = panel.statusBar->currentMessage();
        QVERIFY2(failed.startsWith(QLatin1String("failed after ")), qPrintable(failed));
        QVERIFY2(panel.thread.LastRunSeconds() < 0.5, qPrintable(failed));
    }

    void runEndSaysHowLongItTook_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("stop");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("finished") << "local n = 0 for i = 1, 10 do n = n + i end" << false
                                  << "^finished in [0-9][0-9.e-]* s$";
        QTest::newRow("failed") << "error('no')" << false << "^failed after [0-9][0-9.e-]* s$";
        QTest::newRow("stopped") << "while true do end" << true << "^stopped after [0-9][0-9.e-]* s$";
    }

    void runEndSaysHowLongItTook()
    {
        QFETCH(QString, script);
        QFETCH(bool, stop);
        QFETCH(QString, pattern);
        Panel panel;
        panel.editor->setText(script);
        const SignalCounter stopped(&panel.thread, &LuaThread::LuaStopped);
        panel.run();
        if (stop) {
            // The script runs for 300 ms before being stopped, which gives the later check of at
            // least 0.25 s a margin.
            QTest::qWait(300);
            panel.thread.RequestStop();
        }
        QTRY_COMPARE_WITH_TIMEOUT(stopped.count(), 1, TryTimeoutMs());
        const QString message = panel.statusBar->currentMessage();
        QVERIFY2(QRegularExpression(pattern).match(message).hasMatch(), qPrintable(message));
        if (stop)
            QVERIFY(panel.thread.LastRunSeconds() >= 0.25);
        // A console line's end is not a run's.
        panel.statusBar->clearMessage();
        // A console line also emits LuaStopped, which is the second count, but it must leave the
        // status line empty.
        panel.thread.ExecuteConsoleLine("x = 1");
        QTRY_COMPARE_WITH_TIMEOUT(stopped.count(), 2, TryTimeoutMs());
        QCOMPARE(panel.statusBar->currentMessage(), QString());
    }

    // Run to the caret halts once on the caret's line, from a start or from a halt,
    // and leaves no breakpoint behind.
    void runToCaretHaltsOnceThere()
    {
        Panel panel;
        panel.editor->setText(QStringLiteral("local sum = 0\n"
                                             "for i = 1, 3 do\n"
                                             "  sum = sum + i\n"
                                             "end\n"
                                             "print(sum)\n"
                                             "\n"));
        const SignalCounter halted(&panel.thread, &LuaThread::LuaHalted);
        const SignalCounter stopped(&panel.thread, &LuaThread::LuaStopped);
        panel.editor->setCursorPosition(2, 0);
        // With debug mode off, the action switches debug mode on and starts the run, as the next
        // check shows.
        panel.runToCaretAction->trigger();
        QVERIFY(panel.debugAction->isChecked());
        QTRY_COMPARE_WITH_TIMEOUT(halted.count(), 1, TryTimeoutMs());
        QCOMPARE(panel.thread.GetHaltedLine(), 3);
        QCOMPARE(panel.statusBar->currentMessage(), QStringLiteral("halted at line 3 (run to caret)"));
        // The temporary breakpoint is removed after the halt, without blocking the test, so the
        // check waits with a timeout.
        QTRY_VERIFY_WITH_TIMEOUT(!panel.thread.IsBreakpoint(3), TryTimeoutMs());
        QCOMPARE(panel.editor->markerFindNext(0, 1u << panel.markers.breakpoint), -1);
        panel.continueAction->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(stopped.count(), 1, TryTimeoutMs());
        QCOMPARE(halted.count(), 1);

        // From a halt on a breakpoint, past the loop.
        panel.panel->breakpoints().toggle(0);
        panel.run();
        QTRY_COMPARE_WITH_TIMEOUT(halted.count(), 2, TryTimeoutMs());
        panel.editor->setCursorPosition(4, 2);
        panel.runToCaretAction->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(halted.count(), 3, TryTimeoutMs());
        QCOMPARE(panel.thread.GetHaltedLine(), 5);
        QCOMPARE(panel.statusBar->currentMessage(), QStringLiteral("halted at line 5 (run to caret)"));
        panel.continueAction->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(stopped.count(), 2, TryTimeoutMs());
        QVERIFY(panel.thread.IsBreakpoint(1));
        QVERIFY(!panel.thread.IsBreakpoint(5));

        // Nothing to run to below the last line of code: nothing starts.
        panel.editor->setCursorPosition(5, 0);
        panel.runToCaretAction->trigger();
        QCOMPARE(panel.statusBar->currentMessage(), QStringLiteral("no code at or after line 6 to run to"));
        QVERIFY(!panel.thread.IsScriptActive());
    }

    void forgettingHaltValuesEmptiesThePages()
    {
        Panel panel;
        panel.editor->setText(QStringLiteral("local n = 1\nlocal m = n + 1\nprint(m)\n"));
        panel.panel->restoreLayout({{800, 200}, {1000, 0}, {QStringLiteral("n * 10")}});
        panel.panel->breakpoints().toggle(1);
        panel.switchDebugModeOn();
        const SignalCounter halted(&panel.thread, &LuaThread::LuaHalted);
        const SignalCounter stopped(&panel.thread, &LuaThread::LuaStopped);
        panel.run();
        QTRY_COMPARE_WITH_TIMEOUT(halted.count(), 1, TryTimeoutMs());
        QCOMPARE(panel.watchTree->topLevelItem(0)->text(1), QStringLiteral("10"));
        panel.thread.Continue();
        QTRY_COMPARE_WITH_TIMEOUT(stopped.count(), 1, TryTimeoutMs());
        // After the run ends, the last halt's call stack is still shown.
        QCOMPARE(panel.callStack->rowCount(), 1);

        // Forgetting the halt values empties the call stack and the locals and clears the watch
        // values, but keeps the watch expression.
        panel.panel->forgetHaltValues();
        QCOMPARE(panel.callStack->rowCount(), 0);
        QCOMPARE(panel.watchTree->topLevelItem(0)->text(0), QStringLiteral("n * 10"));
        QCOMPARE(panel.watchTree->topLevelItem(0)->text(1), QString());
        for (int at = 0; at < panel.variables->topLevelItemCount(); ++at)
            QCOMPARE(panel.variables->topLevelItem(at)->childCount(), 0);
    }

    // The value column takes the width the view has beside the name and the type, on
    // both pages that show values, and follows the view as it grows.
    void valueColumnTakesTheFreeWidth()
    {
        Panel panel;
        for (QTreeWidget *tree : {panel.variables, panel.watchTree}) {
            // The resize is repeated for each tree so that the second tree also starts from a
            // width of 900.
            panel.window.resize(900, 400);
            panel.window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&panel.window));
            panel.debugTabs->setCurrentWidget(tree == panel.variables ? static_cast<QWidget *>(tree) : panel.watchPage);
            QHeaderView *header = tree->header();
            const auto freeWidth = [&] {
                // The free width is the viewport minus the name column (0) and the type column
                // (2).
                return tree->viewport()->width() - header->sectionSize(0) - header->sectionSize(2);
            };
            QTRY_COMPARE(header->sectionSize(1), freeWidth());
            const int valueWidth = header->sectionSize(1);
            const int typeWidth = header->sectionSize(2);
            panel.window.resize(1300, 400);
            QTRY_COMPARE(header->sectionSize(1), freeWidth());
            // The window grew by 400 px, so the value column must gain at least 100 px.
            QVERIFY2(header->sectionSize(1) >= valueWidth + 100,
                     qPrintable(QStringLiteral("%1 -> %2").arg(valueWidth).arg(header->sectionSize(1))));
            // The type column keeps its width; only the value column takes the extra space.
            QCOMPARE(header->sectionSize(2), typeWidth);
        }
    }
};

QTEST_MAIN(TestDebuggerPanel)
#include "tst_debuggerpanel.moc"

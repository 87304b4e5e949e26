/*
 * Checks that the main window enables its commands, menus and debugger widgets according to its
 * run state and the Debug check, and that the script thread's signals, not the Run command, move
 * it between states. Each test gets a fresh window from init, deleted in cleanup. The name lists
 * group items by the state that enables them, and isEnabled resolves each name to an action, menu
 * or widget. A last test presses F5 in a shown window and waits for the run to finish and print to
 * the console.
 */
#include "luathread.h"
#include "myscintilla.h"
#include "qconsolewidget.h"
#include "signalcounter.h"
#include "timescale.h"
#include "windowmain.h"

#include <QAction>
#include <QMenu>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

// Commands that no run state ever disables.
const QStringList alwaysEnabled = {
    "actionAbout", "actionFunction_help", "actionSave_image", "actionSave_data",
    "actionClear_all_breakpoints", "actionFind_and_replace", "actionFind", "actionFind_next",
    "actionIndent", "actionUnindent", "actionSave_image_2", "actionSave_SVG",
    "actionFind_previous", "actionUndo", "actionRedo", "actionFind_in_files", "actionOpen_in_new_tab",
    "actionOpen_module", "menuGUI_style"};

// Enabled in Idle only, on top of the always-enabled items; the Debug check makes no difference
// here.
const QStringList idleItems = {"actionNew", "actionLoad", "actionSave", "actionSave_As", "actionRun",
                               "actionDebug", "actionReset_Lua", "actionClose_tab", "menuRecent_files"};
// Enabled in Halted only; the last two names are widgets rather than actions, so isEnabled reaches
// them through its QWidget lookup.
const QStringList haltedItems = {"actionStop", "actionContinue", "actionStepIn", "actionStepOver",
                                 "actionStepOut", "treeWidgetVariables", "tableWidgetCallStack"};

// Every name the enabled-items test checks, so an item that should be off is checked as well.
// actionHalt belongs to no group because it depends on the Debug check at the moment Running is
// entered, so it is added on its own.
QStringList allTrackedItems()
{
    QStringList items = alwaysEnabled + idleItems + haltedItems;
    items << QStringLiteral("actionHalt");
    return items;
}

} // namespace

// Lets RunState serve as a test-data column type for addColumn and QFETCH.
Q_DECLARE_METATYPE(RunState)

class TestRunState : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void enabledItems_data();
    void enabledItems();
    void haltKeepsTheDebugMarkOfEnteringRunning();
    void threadSignalsDriveTheState_data();
    void threadSignalsDriveTheState();
    void f5RunsTheEditorText();

private:
    bool isEnabled(const QString &name) const;

    // Owned by the test and rebuilt for every test function, so no state carries over from one
    // test to the next.
    WindowMain *window = nullptr;
};

void TestRunState::init()
{
    window = new WindowMain;
}

void TestRunState::cleanup()
{
    delete window;
    window = nullptr;
}

// Looks a name up first among the window's direct child actions, then among menus, then among any
// widgets, and returns the enabled flag of the first match.
bool TestRunState::isEnabled(const QString &name) const
{
    if (auto *action = window->findChild<QAction *>(name, Qt::FindDirectChildrenOnly))
        return action->isEnabled();
    if (auto *menu = window->findChild<QMenu *>(name))
        return menu->isEnabled();
    auto *widget = window->findChild<QWidget *>(name);
    // qFatal ends the whole test run, so a misspelled name in the lists cannot pass silently as a
    // disabled item.
    if (!widget)
        qFatal("no item named %s", qPrintable(name));
    return widget->isEnabled();
}

// Each row gives a state, the Debug check and the exact set of enabled items. Only Running with
// Debug checked adds actionHalt; in Running, Stop is the only other command enabled.
void TestRunState::enabledItems_data()
{
    QTest::addColumn<RunState>("state");
    QTest::addColumn<bool>("debugChecked");
    QTest::addColumn<QStringList>("enabled");

    const QStringList halt{QStringLiteral("actionHalt")};
    const QStringList stop{QStringLiteral("actionStop")};
    QTest::newRow("idle") << RunState::Idle << false << alwaysEnabled + idleItems;
    QTest::newRow("idle, debug on") << RunState::Idle << true << alwaysEnabled + idleItems;
    QTest::newRow("running") << RunState::Running << false << alwaysEnabled + stop;
    QTest::newRow("running, debug on") << RunState::Running << true << alwaysEnabled + stop + halt;
    QTest::newRow("halted") << RunState::Halted << false << alwaysEnabled + haltedItems;
    QTest::newRow("halted, debug on") << RunState::Halted << true << alwaysEnabled + haltedItems;
}

void TestRunState::enabledItems()
{
    QFETCH(RunState, state);
    QFETCH(bool, debugChecked);
    QFETCH(QStringList, enabled);

    // Start from the opposite state so that every item has to be switched.
    window->form().actionDebug->setChecked(debugChecked);
    window->setRunState(state == RunState::Idle ? RunState::Halted : RunState::Idle);
    window->setRunState(state);

    for (const QString &item : allTrackedItems())
        QVERIFY2(isEnabled(item) == enabled.contains(item), qPrintable(item));
    // The editor accepts edits only in Idle and is read-only while a script runs or is halted.
    QCOMPARE(window->form().scintilla->isReadOnly(), state != RunState::Idle);
}

// Halt follows the Debug check at the moment Running is entered, not later toggles. Checking Debug
// after entering leaves Halt off; once Running is entered with Debug checked, unchecking it leaves
// Halt on.
void TestRunState::haltKeepsTheDebugMarkOfEnteringRunning()
{
    QAction *debug = window->form().actionDebug;
    window->setRunState(RunState::Running);
    debug->setChecked(true);
    QVERIFY(!isEnabled(QStringLiteral("actionHalt")));

    window->setRunState(RunState::Idle);
    window->setRunState(RunState::Running);
    debug->setChecked(false);
    QVERIFY(isEnabled(QStringLiteral("actionHalt")));
}

// Each row names a signal of the script thread and the expected enabled flags of Run and Continue;
// Stop is expected to be the opposite of Run.
void TestRunState::threadSignalsDriveTheState_data()
{
    QTest::addColumn<QString>("signal");
    QTest::addColumn<bool>("runEnabled");
    QTest::addColumn<bool>("continueEnabled");

    QTest::newRow("started") << "LuaStarted" << false << false;
    QTest::newRow("halted") << "LuaHalted" << false << true;
    QTest::newRow("continued") << "LuaContinued" << false << false;
    QTest::newRow("stopped") << "LuaStopped" << true << false;
}

void TestRunState::threadSignalsDriveTheState()
{
    QFETCH(QString, signal);
    QFETCH(bool, runEnabled);
    QFETCH(bool, continueEnabled);

    // Leave the start-up state first so that every signal has something to change.
    window->setRunState(signal == QLatin1String("LuaStopped") ? RunState::Halted : RunState::Idle);
    // The signal is emitted by name through the meta-object, on this thread and without running
    // any script; invokeMethod returns false if the thread has no such signal.
    QVERIFY(QMetaObject::invokeMethod(window->scriptThread(), qPrintable(signal), Qt::DirectConnection));
    QCOMPARE(isEnabled(QStringLiteral("actionRun")), runEnabled);
    QCOMPARE(isEnabled(QStringLiteral("actionContinue")), continueEnabled);
    QCOMPARE(isEnabled(QStringLiteral("actionStop")), !runEnabled);
}

void TestRunState::f5RunsTheEditorText()
{
    // Key clicks only reach the editor once the window is active and the editor has focus.
    window->show();
    QVERIFY(QTest::qWaitForWindowActive(window));
    window->form().scintilla->setText(QStringLiteral("print('from the editor ' .. 6 * 7)"));
    window->form().scintilla->setFocus();
    // The counters are attached before the key press, so neither signal can be missed.
    const SignalCounter started(window->scriptThread(), &LuaThread::LuaStarted);
    const SignalCounter stopped(window->scriptThread(), &LuaThread::LuaStopped);

    QTest::keyClick(window->form().scintilla, Qt::Key_F5);
    // Only the thread's signals change the state, never the Run command itself.
    QVERIFY(isEnabled(QStringLiteral("actionRun")));
    // Waits for the run to end, then requires exactly one start for the single F5 press.
    QTRY_COMPARE_WITH_TIMEOUT(stopped.count(), 1, TryTimeoutMs());
    QCOMPARE(started.count(), 1);

    // Run returns once the stop signal has moved the window back to Idle.
    QTRY_VERIFY_WITH_TIMEOUT(isEnabled(QStringLiteral("actionRun")), TryTimeoutMs());
    // The 42 can only come from Lua evaluating 6 * 7 in the text that was set in the editor.
    QTRY_VERIFY_WITH_TIMEOUT(window->form().console->toPlainText().contains(QStringLiteral("from the editor 42")), TryTimeoutMs());
}

QTEST_MAIN(TestRunState)
#include "tst_runstate.moc"

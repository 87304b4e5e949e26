#include "myscintilla.h"
#include "qconsolewidget.h"
#include "runstate.h"
#include "scripteddialogs.h"
#include "windowmain.h"

#include <Qsci/qscicommandset.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QtTest>

// Every shortcut of the window reaches its action whichever widget has the focus;
// the editor keeps the bindings that clash with none.
class TestShortcutRouting : public QObject
{
    Q_OBJECT

private slots:
    void shortcutReachesAction_data();
    void shortcutReachesAction();
    void editorKeepsItsOtherKeys_data();
    void editorKeepsItsOtherKeys();
    void clipboardEntriesActOnTheFocusedText_data();
    void clipboardEntriesActOnTheFocusedText();
};

namespace {

// Text widgets handle the clipboard keys themselves, before any window shortcut; the
// console is one. Its own handling does what the action would.
bool isClipboardKey(const QKeySequence &keys)
{
    for (QKeySequence::StandardKey standard :
         {QKeySequence::Cut, QKeySequence::Copy, QKeySequence::Paste, QKeySequence::SelectAll}) {
        if (QKeySequence::keyBindings(standard).contains(keys))
            return true;
    }
    return false;
}

} // namespace

void TestShortcutRouting::shortcutReachesAction_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("focus");
    const WindowMain window;
    for (const QAction *action : window.findChildren<QAction *>()) {
        for (const QKeySequence &keys : action->shortcuts()) {
            for (const char *focus : {"scintilla", "console"}) {
                if (isClipboardKey(keys) && QLatin1String(focus) == QLatin1String("console"))
                    continue;
                // F5 is the key of two actions, never enabled at once.
                const QString row = action->objectName() + ": " + keys.toString() + " in " + focus;
                QTest::newRow(qPrintable(row)) << action->objectName() << keys << focus;
            }
        }
    }
}

void TestShortcutRouting::shortcutReachesAction()
{
    QFETCH(QString, action);
    QFETCH(QKeySequence, keys);
    QFETCH(QString, focus);
    QApplication::clipboard()->clear();
    ScriptedDialogs user;
    WindowMain window;
    window.setUserDialogs(user.dialogs());
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QAction *target = window.findChild<QAction *>(action);
    // Stop has nothing to stop while idle; its key must still get through while a
    // script runs, and the step keys while it is halted.
    if (!target->isEnabled())
        window.setRunState(RunState::Running);
    if (!target->isEnabled())
        window.setRunState(RunState::Halted);
    QVERIFY(target->isEnabled());
    MyScintilla *editor = window.form().scintilla;
    editor->setText("first line\nsecond line\n");
    editor->setModified(false);
    QWidget *focusWidget = window.findChild<QWidget *>(focus);
    focusWidget->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), focusWidget);
    QSignalSpy triggered(target, &QAction::triggered);

    QTest::keySequence(focusWidget, keys);
    QCOMPARE(triggered.count(), 1);
    // Closing the only tab leaves a new script, as New does.
    if (action != "actionNew" && action != "actionQuit" && action != "actionClose_tab")
        QCOMPARE(editor->text(), QStringLiteral("first line\nsecond line\n"));
}

void TestShortcutRouting::editorKeepsItsOtherKeys_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Ctrl+Z undoes") << QKeySequence("Ctrl+Z") << "abc";
    QTest::newRow("Ctrl+D duplicates the line") << QKeySequence("Ctrl+D") << "abcx\nabcx";
    QTest::newRow("Ctrl+Shift+L deletes the line") << QKeySequence("Ctrl+Shift+L") << "";
}

void TestShortcutRouting::editorKeepsItsOtherKeys()
{
    QFETCH(QKeySequence, keys);
    QFETCH(QString, expected);
    WindowMain window;
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    MyScintilla *editor = window.form().scintilla;
    editor->setText("abc");
    editor->setCursorPosition(0, 3);
    editor->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(editor));
    QTest::keyClick(editor, Qt::Key_X);
    QTest::keySequence(editor, keys);
    QCOMPARE(editor->text(), expected);
}

// Each row: where the keyboard is, what the user does (keys, or "menu:" and an action
// triggered as from the menu), and the text and clipboard afterwards. The editor and
// the console start as "alpha beta" and "Lua>x = 1", the clipboard as "pasted".
void TestShortcutRouting::clipboardEntriesActOnTheFocusedText_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("clipboard");

    QTest::newRow("editor: select all, copy by keys")
        << "scintilla" << QStringList{"Ctrl+A", "Ctrl+C"} << "alpha beta" << "alpha beta";
    QTest::newRow("editor: select all, cut from the menu")
        << "scintilla" << QStringList{"menu:actionSelect_all", "menu:actionCut"} << "" << "alpha beta";
    QTest::newRow("editor: paste from the menu")
        << "scintilla" << QStringList{"menu:actionPaste"} << "alpha betapasted" << "pasted";
    QTest::newRow("editor: paste by the second key")
        << "scintilla" << QStringList{"Shift+Ins"} << "alpha betapasted" << "pasted";
    QTest::newRow("console: select all, copy from the menu")
        << "console" << QStringList{"menu:actionSelect_all", "menu:actionCopy"} << "Lua>x = 1" << "Lua>x = 1";
    QTest::newRow("console: paste from the menu")
        << "console" << QStringList{"menu:actionPaste"} << "Lua>x = 1pasted" << "pasted";
    QTest::newRow("console: paste by keys") << "console" << QStringList{"Ctrl+V"} << "Lua>x = 1pasted"
                                            << "pasted";
}

void TestShortcutRouting::clipboardEntriesActOnTheFocusedText()
{
    QFETCH(QString, focus);
    QFETCH(QStringList, steps);
    QFETCH(QString, text);
    QFETCH(QString, clipboard);
    WindowMain window;
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    MyScintilla *editor = window.form().scintilla;
    editor->setText("alpha beta");
    editor->setCursorPosition(0, 10);
    QConsoleWidget *console = window.form().console;
    QTest::keyClicks(console, "x = 1");
    QApplication::clipboard()->setText("pasted");
    QWidget *focusWidget = window.findChild<QWidget *>(focus);
    focusWidget->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), focusWidget);

    for (const QString &step : steps) {
        if (step.startsWith("menu:"))
            window.findChild<QAction *>(step.mid(5))->trigger();
        else
            QTest::keySequence(focusWidget, QKeySequence(step));
    }
    const QString shown = focus == "console" ? console->toPlainText() : editor->text();
    QCOMPARE(shown, text);
    QCOMPARE(QApplication::clipboard()->text(), clipboard);
}

QTEST_MAIN(TestShortcutRouting)
#include "tst_shortcutrouting.moc"

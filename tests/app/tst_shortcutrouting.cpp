#include "myscintilla.h"
#include "qconsolewidget.h"
#include "runstate.h"
#include "scripteddialogs.h"
#include "windowmain.h"

#include <Qsci/qscicommandset.h>

#include <QAction>
#include <QApplication>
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
};

void TestShortcutRouting::shortcutReachesAction_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("focus");
    const WindowMain window;
    for (const QAction *action : window.findChildren<QAction *>()) {
        if (action->shortcut().isEmpty())
            continue;
        for (const char *focus : {"scintilla", "console"}) {
            const QString row = action->shortcut().toString() + " in " + focus;
            QTest::newRow(qPrintable(row)) << action->objectName() << focus;
        }
    }
}

void TestShortcutRouting::shortcutReachesAction()
{
    QFETCH(QString, action);
    QFETCH(QString, focus);
    ScriptedDialogs user;
    WindowMain window;
    window.setUserDialogs(user.dialogs());
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QAction *target = window.findChild<QAction *>(action);
    // Stop has nothing to stop while idle; its key must still get through while a
    // script runs.
    if (!target->isEnabled())
        window.setRunState(RunState::Running);
    QVERIFY(target->isEnabled());
    MyScintilla *editor = window.form().scintilla;
    editor->setText("first line\nsecond line\n");
    editor->setModified(false);
    QWidget *focusWidget = window.findChild<QWidget *>(focus);
    focusWidget->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), focusWidget);
    QSignalSpy triggered(target, &QAction::triggered);

    QTest::keySequence(focusWidget, target->shortcut());
    QCOMPARE(triggered.count(), 1);
    if (action != "actionNew")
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

QTEST_MAIN(TestShortcutRouting)
#include "tst_shortcutrouting.moc"

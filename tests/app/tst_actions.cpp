#include "myscintilla.h"
#include "windowmain.h"

#include <QAction>
#include <QDir>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

namespace {

const QStringList actionsInCreationOrder = {
    "actionLoad", "actionSave", "actionSave_As", "actionAbout", "actionRun", "actionStop",
    "actionFunction_help", "actionSave_image", "actionSave_data", "actionDebug", "actionHalt",
    "actionContinue", "actionStepIn", "actionClear_all_breakpoints", "actionStepOut",
    "actionStepOver", "actionNew", "actionReset_Lua", "actionFind_and_replace", "actionFind",
    "actionFind_next", "actionIndent", "actionUnindent", "actionSave_image_2", "actionSave_SVG",
    "actionFind_previous", "actionUndo", "actionRedo", "actionQuit", "actionCut", "actionCopy",
    "actionPaste", "actionSelect_all", "actionClear_console", "actionGo_to_line", "actionContext_help",
    "actionMemory_limit"};

QString standardKeys(QKeySequence::StandardKey key)
{
    return QKeySequence::listToString(QKeySequence::keyBindings(key), QKeySequence::PortableText);
}

// The text an action shows as tool tip when none was given.
QString defaultToolTip(const QString &text)
{
    QAction probe;
    probe.setText(text);
    return probe.toolTip();
}

QStringList entryNames(const QWidget *container)
{
    QStringList names;
    for (const QAction *action : container->actions()) {
        if (action->isSeparator())
            names << QStringLiteral("|");
        else if (action->menu())
            names << action->menu()->objectName();
        else
            names << action->objectName();
    }
    return names;
}

QImage argb(const QImage &image)
{
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

class TestActions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void actionsAreCreatedFirstInOrder();
    void actionTable_data();
    void actionTable();
    void onlyDebugIsCheckable();
    void editMenuShowsKeysButRegistersNone();
    void menuBarShowsMenusInOrder();
    void menusAreCreatedInOrder();
    void menuEntries_data();
    void menuEntries();
    void toolBarEntries();
    void toolBarShowsTextsWithoutIconFiles();
    void undoAndRedoReachTheEditor();
    void indentAndUnindent_data();
    void indentAndUnindent();

private:
    QAction *action(const QString &name) const;

    WindowMain *window = nullptr;
};

void TestActions::initTestCase()
{
    QDir::setSearchPaths(QStringLiteral("icons"), {QStringLiteral(ORVELLE_ICON_DIR)});
}

void TestActions::init()
{
    window = new WindowMain;
}

void TestActions::cleanup()
{
    delete window;
    window = nullptr;
}

QAction *TestActions::action(const QString &name) const
{
    return window->findChild<QAction *>(name, Qt::FindDirectChildrenOnly);
}

void TestActions::actionsAreCreatedFirstInOrder()
{
    QStringList actionNames;
    int lastActionIndex = -1;
    const QObjectList children = window->children();
    for (int i = 0; i < children.size(); ++i) {
        auto *childAction = qobject_cast<QAction *>(children.at(i));
        if (childAction && childAction->objectName().startsWith(QLatin1String("action"))) {
            actionNames << childAction->objectName();
            lastActionIndex = i;
        }
    }
    QCOMPARE(actionNames, actionsInCreationOrder);
    const int centralIndex = children.indexOf(window->form().centralWidget);
    QVERIFY(centralIndex > lastActionIndex);
}

void TestActions::actionTable_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QString>("icon");

    const QString none;
    QTest::newRow("Load") << "actionLoad" << "Load" << "Ctrl+L; Ctrl+O" << none << none;
    QTest::newRow("Save") << "actionSave" << "Save" << "Ctrl+S" << none << none;
    QTest::newRow("Save As") << "actionSave_As" << "Save As" << "Ctrl+Shift+S" << none << none;
    QTest::newRow("About") << "actionAbout" << "About" << none << none << none;
    QTest::newRow("Run") << "actionRun" << "Run" << "F5" << "load and run Lua source code" << "run.png";
    QTest::newRow("Stop") << "actionStop" << "Stop" << "Shift+F5" << "stop a running Lua script" << "stop.png";
    QTest::newRow("Function help") << "actionFunction_help" << "Function help" << none << none << none;
    QTest::newRow("Save image") << "actionSave_image" << "Save image" << none << none << none;
    QTest::newRow("Save data") << "actionSave_data" << "Save data" << none << none << none;
    QTest::newRow("Debug") << "actionDebug" << "Debug Off" << none
                           << "Enable or disable LUA script debugging" << "debug.png";
    QTest::newRow("Halt") << "actionHalt" << "Halt" << none << "Halt Lua script execution" << "halt.png";
    QTest::newRow("Continue") << "actionContinue" << "Continue" << none
                              << "Continue Lua script execution" << "continue.png";
    QTest::newRow("Step In") << "actionStepIn" << "Step In" << "F11"
                             << "Single step Lua script execution, step into functions" << "step_in.png";
    QTest::newRow("Clear all breakpoints") << "actionClear_all_breakpoints" << "Clear all breakpoints"
                                           << none << none << none;
    QTest::newRow("Step Out") << "actionStepOut" << "Step Out" << "Shift+F11"
                              << "Single step Lua script execution, step out of the current functions"
                              << "step_out.png";
    QTest::newRow("Step Over") << "actionStepOver" << "Step Over" << "F10"
                               << "Single step Lua script execution, step over functions" << "step_over.png";
    QTest::newRow("New") << "actionNew" << "New" << "Ctrl+N" << none << none;
    QTest::newRow("Reset Lua") << "actionReset_Lua" << "Reset Lua" << none << none << none;
    QTest::newRow("Find and replace") << "actionFind_and_replace" << "Find and replace" << "Ctrl+R" << none << none;
    QTest::newRow("Find") << "actionFind" << "Find" << "Ctrl+F" << none << none;
    QTest::newRow("Find next") << "actionFind_next" << "Find next" << "Ctrl+G" << "Find next" << none;
    QTest::newRow("Indent") << "actionIndent" << "Indent block\tTab" << none << none << none;
    QTest::newRow("Unindent") << "actionUnindent" << "Unindent block\tShift+Tab" << none << "Unindent block" << none;
    QTest::newRow("Save image 2") << "actionSave_image_2" << "Save image" << none << none << none;
    QTest::newRow("Save SVG") << "actionSave_SVG" << "Save SVG" << none << none << none;
    QTest::newRow("Find previous") << "actionFind_previous" << "Find previous" << "Ctrl+Shift+G" << none << none;
    QTest::newRow("Undo") << "actionUndo" << "Undo\tCtrl+Z" << none << none << none;
    QTest::newRow("Redo") << "actionRedo" << "Redo\tCtrl+Shift+Z" << none << none << none;
    QTest::newRow("Quit") << "actionQuit" << "Quit" << "Ctrl+Q" << none << none;
    QTest::newRow("Cut") << "actionCut" << "Cut" << standardKeys(QKeySequence::Cut) << none << none;
    QTest::newRow("Copy") << "actionCopy" << "Copy" << standardKeys(QKeySequence::Copy) << none << none;
    QTest::newRow("Paste") << "actionPaste" << "Paste" << standardKeys(QKeySequence::Paste) << none << none;
    QTest::newRow("Select All") << "actionSelect_all" << "Select All" << standardKeys(QKeySequence::SelectAll)
                                << none << none;
    QTest::newRow("Clear console") << "actionClear_console" << "Clear console" << none << none << none;
    QTest::newRow("Go to line") << "actionGo_to_line" << "Go to line" << "Ctrl+J" << none << none;
    QTest::newRow("Context help") << "actionContext_help" << "Context help" << "F1"
                                  << "help on the function under the caret" << none;
}

void TestActions::actionTable()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, shortcut);
    QFETCH(QString, toolTip);
    QFETCH(QString, icon);

    QAction *subject = action(name);
    QVERIFY(subject);
    QCOMPARE(subject->text(), text);
    QCOMPARE(QKeySequence::listToString(subject->shortcuts(), QKeySequence::PortableText), shortcut);
    QCOMPARE(subject->toolTip(), toolTip.isEmpty() ? defaultToolTip(text) : toolTip);
    if (icon.isEmpty()) {
        QVERIFY(subject->icon().isNull());
        return;
    }
    const QPixmap file(QStringLiteral("icons:") + icon);
    QVERIFY(!file.isNull());
    QCOMPARE(argb(subject->icon().pixmap(file.size()).toImage()), argb(file.toImage()));
}

void TestActions::onlyDebugIsCheckable()
{
    for (const QString &name : actionsInCreationOrder)
        QCOMPARE(action(name)->isCheckable(), name == QLatin1String("actionDebug"));
    QVERIFY(!action(QStringLiteral("actionDebug"))->isChecked());
}

void TestActions::editMenuShowsKeysButRegistersNone()
{
    for (QAction *any : window->findChildren<QAction *>()) {
        QVERIFY2(any->text() != QLatin1String("undo"), qPrintable(any->objectName()));
        QVERIFY2(any->text() != QLatin1String("redo"), qPrintable(any->objectName()));
    }
    for (const char *name : {"actionIndent", "actionUnindent", "actionUndo", "actionRedo"})
        QVERIFY2(action(QLatin1String(name))->shortcuts().isEmpty(), name);
}

void TestActions::menuBarShowsMenusInOrder()
{
    QStringList shown;
    for (const QAction *entry : window->form().menuBar->actions())
        shown << (entry->isSeparator() ? QStringLiteral("|") : entry->text());
    QCOMPARE(shown, (QStringList{"File", "Edit", "Table", "Graphic", "Vector Graphic", "Debugger",
                                 "Extras", "|", "Help"}));
    QCOMPARE(window->form().menuHelp->layoutDirection(), Qt::LeftToRight);
}

void TestActions::menusAreCreatedInOrder()
{
    const QMenuBar *bar = window->form().menuBar;
    QStringList created;
    for (const QMenu *menu : bar->findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly))
        created << menu->objectName();
    QCOMPARE(created, (QStringList{"menuFile", "menuHelp", "menuGfx", "menuTable", "menuDebugger",
                                   "menuExtras", "menuEdit", "menuVector_Graphic"}));
    QCOMPARE(window->form().menuRecent_files->parent(), window->form().menuFile);
    QCOMPARE(window->form().menuGUI_style->parent(), window->form().menuExtras);
    QCOMPARE(window->form().menuRecent_files->title(), QStringLiteral("Recent files"));
    QCOMPARE(window->form().menuGUI_style->title(), QStringLiteral("GUI style"));
}

void TestActions::menuEntries_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("entries");

    QTest::newRow("File") << "menuFile" << "File"
                          << QStringList{"actionNew", "actionLoad", "actionSave", "actionSave_As", "|",
                                         "menuRecent_files", "|", "actionQuit"};
    QTest::newRow("Edit") << "menuEdit" << "Edit"
                          << QStringList{"actionUndo", "actionRedo", "|", "actionCut", "actionCopy",
                                         "actionPaste", "actionSelect_all", "|", "actionFind",
                                         "actionFind_next", "actionFind_previous", "actionFind_and_replace",
                                         "actionGo_to_line", "actionIndent", "actionUnindent", "|",
                                         "actionClear_console"};
    QTest::newRow("Table") << "menuTable" << "Table" << QStringList{"actionSave_data"};
    QTest::newRow("Graphic") << "menuGfx" << "Graphic" << QStringList{"actionSave_image"};
    QTest::newRow("Vector Graphic") << "menuVector_Graphic" << "Vector Graphic"
                                    << QStringList{"actionSave_image_2", "actionSave_SVG"};
    QTest::newRow("Debugger") << "menuDebugger" << "Debugger"
                              << QStringList{"actionHalt", "actionContinue", "actionStepIn", "actionStepOver",
                                             "actionStepOut", "|", "actionClear_all_breakpoints"};
    QTest::newRow("Extras") << "menuExtras" << "Extras" << QStringList{"actionReset_Lua", "actionMemory_limit", "menuGUI_style"};
    QTest::newRow("Help") << "menuHelp" << "Help"
                          << QStringList{"actionFunction_help", "actionContext_help", "|", "actionAbout"};
}

void TestActions::menuEntries()
{
    QFETCH(QString, menu);
    QFETCH(QString, title);
    QFETCH(QStringList, entries);

    const QMenu *subject = window->form().menuBar->findChild<QMenu *>(menu, Qt::FindDirectChildrenOnly);
    QVERIFY(subject);
    QCOMPARE(subject->title(), title);
    QCOMPARE(entryNames(subject), entries);
}

void TestActions::toolBarEntries()
{
    QCOMPARE(window->form().mainToolBar->objectName(), QStringLiteral("mainToolBar"));
    QCOMPARE(window->toolBarArea(window->form().mainToolBar), Qt::TopToolBarArea);
    QCOMPARE(entryNames(window->form().mainToolBar),
             (QStringList{"actionRun", "actionStop", "actionDebug", "actionHalt", "actionContinue",
                          "actionStepIn", "actionStepOver", "actionStepOut"}));
}

// Started from a folder without the icon files, every tool bar button must still say
// what it does.
void TestActions::toolBarShowsTextsWithoutIconFiles()
{
    QTemporaryDir emptyFolder;
    QDir::setSearchPaths(QStringLiteral("icons"), {emptyFolder.path()});
    WindowMain bare;
    QDir::setSearchPaths(QStringLiteral("icons"), {QStringLiteral(ORVELLE_ICON_DIR)});
    bare.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bare));
    QToolBar *toolBar = bare.form().mainToolBar;
    for (QAction *entry : toolBar->actions()) {
        QVERIFY2(entry->icon().isNull(), qPrintable(entry->objectName()));
        auto *button = qobject_cast<QToolButton *>(toolBar->widgetForAction(entry));
        QVERIFY(button);
        // Painted, the button holds the action's text: wider than an empty icon button.
        QVERIFY2(button->sizeHint().width() > button->fontMetrics().horizontalAdvance(entry->text()),
                 qPrintable(entry->objectName()));
    }
}

void TestActions::undoAndRedoReachTheEditor()
{
    MyScintilla *editor = window->form().scintilla;
    editor->setText(QStringLiteral("a = 1"));
    editor->insertAt(QStringLiteral(" + 1"), 0, 5);
    action(QStringLiteral("actionUndo"))->trigger();
    QCOMPARE(editor->text(), QStringLiteral("a = 1"));
    action(QStringLiteral("actionRedo"))->trigger();
    QCOMPARE(editor->text(), QStringLiteral("a = 1 + 1"));
}

void TestActions::indentAndUnindent_data()
{
    QTest::addColumn<QString>("actionName");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");

    QTest::newRow("indent two selected lines") << "actionIndent" << "a = 1\nb = 2\nc = 3"
                                               << "  a = 1\n  b = 2\nc = 3";
    QTest::newRow("unindent two selected lines") << "actionUnindent" << "    a = 1\n  b = 2\nc = 3"
                                                 << "  a = 1\nb = 2\nc = 3";
    QTest::newRow("unindent without indentation") << "actionUnindent" << "a = 1\nb = 2\nc = 3"
                                                   << "a = 1\nb = 2\nc = 3";
}

void TestActions::indentAndUnindent()
{
    QFETCH(QString, actionName);
    QFETCH(QString, before);
    QFETCH(QString, after);

    MyScintilla *editor = window->form().scintilla;
    editor->setText(before);
    editor->setSelection(0, 0, 1, 3);
    action(actionName)->trigger();
    QCOMPARE(editor->text(), after);

    window->setRunState(RunState::Running);
    action(actionName)->trigger();
    QCOMPARE(editor->text(), after);
}

QTEST_MAIN(TestActions)
#include "tst_actions.moc"

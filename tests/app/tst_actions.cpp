/*
 * Checks the main window's actions, menus and tool bar against fixed lists of object names: the
 * order in which actions are created, the connection of every on_…_triggered handler, keys claimed
 * by more than one action, icons, checkable actions, menu and tool bar contents, and edit commands
 * that must reach the editor. Each test function gets a fresh WindowMain from init, which cleanup
 * deletes, so no run state or editor text passes from one test to the next. The "icons" search
 * path is set to the installed icon folder once, before any window exists; one test points it at
 * an empty folder for its own window and then sets it back. Entries are compared by object name,
 * with "|" standing for a separator.
 */
#include "actiontable.h"
#include "myscintilla.h"
#include "windowmain.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>

namespace {

// Every action of the window, in the order it is added as a child; actionsAreCreatedFirstInOrder
// compares all children named "action…" with this list, so a new action must be added here in its
// place.
const QStringList actionsInCreationOrder = {
    "actionLoad", "actionSave", "actionSave_As", "actionAbout", "actionRun", "actionStop",
    "actionFunction_help", "actionSave_image", "actionSave_data", "actionDebug", "actionHalt",
    "actionContinue", "actionStepIn", "actionClear_all_breakpoints", "actionStepOut",
    "actionStepOver", "actionNew", "actionReset_Lua", "actionFind_and_replace", "actionFind",
    "actionFind_next", "actionIndent", "actionUnindent", "actionSave_image_2", "actionSave_SVG",
    "actionFind_previous", "actionUndo", "actionRedo", "actionQuit", "actionCut", "actionCopy",
    "actionPaste", "actionSelect_all", "actionClear_console", "actionGo_to_line", "actionContext_help",
    "actionMemory_limit", "actionRun_to_caret", "actionProfile", "actionShow_heat"};

// Gives one name per entry in the shown order: "|" for a separator (checked first), the submenu's
// object name for an entry that opens a menu, otherwise the action's object name. A menu holding
// New, a separator and Recent files gives {"actionNew", "|", "menuRecent_files"}.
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

} // namespace

// The window is made anew for each test function by init and deleted by cleanup.
class TestActions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void actionsAreCreatedFirstInOrder();
    void everyHandlerIsConnectedToItsAction();
    void noTwoActionsShareAKey();
    void everyIconNamedExists();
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
    // Finds only direct children of the window, so an action of the same name owned by some other
    // object is not found; returns null when none matches.
    QAction *action(const QString &name) const;

    // Null between test functions; each test works on the window that init made.
    WindowMain *window = nullptr;
};

void TestActions::initTestCase()
{
    // Files named with the "icons:" prefix are looked up in this folder; it must be set before the
    // first window is made, since the actions load their icons then.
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
    // children() lists the children in the order they were added, which is what makes the order
    // checks below possible.
    const QObjectList children = window->children();
    for (int i = 0; i < children.size(); ++i) {
        auto *childAction = qobject_cast<QAction *>(children.at(i));
        // Only objects whose names start with "action" are counted, so other QAction children do
        // not disturb the comparison.
        if (childAction && childAction->objectName().startsWith(QLatin1String("action"))) {
            actionNames << childAction->objectName();
            // Remembers the position of the last action found; it stays -1 if there is none.
            lastActionIndex = i;
        }
    }
    QCOMPARE(actionNames, actionsInCreationOrder);
    // The central widget must come after every action among the children: all actions are created
    // before the form's widgets.
    const int centralIndex = children.indexOf(window->form().centralWidget);
    QVERIFY(centralIndex > lastActionIndex);
}

// Each on_<action>_triggered of the window is joined to the triggered() signal of the
// action of that name: a renamed action or handler would leave a command dead.
void TestActions::everyHandlerIsConnectedToItsAction()
{
    // Captures the action name from a slot signature, for example "on_actionRun_triggered()" gives
    // "actionRun"; handlers that take arguments do not match.
    const QRegularExpression handlerName(QStringLiteral("^on_(\\w+)_triggered\\(\\)$"));
    const QMetaObject *meta = window->metaObject();
    QStringList handled;
    // Starting at methodOffset skips the methods inherited from the base classes, so only
    // WindowMain's own slots are examined.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QByteArray signature = meta->method(i).methodSignature();
        const QRegularExpressionMatch match = handlerName.match(QString::fromLatin1(signature));
        if (!match.hasMatch())
            continue;
        const QString name = match.captured(1);
        handled << name;
        QAction *subject = action(name);
        QVERIFY2(subject != nullptr, qPrintable(QStringLiteral("no action for ") + QString::fromLatin1(signature)));
        // True only when the handler was connected to one of the action's signals.
        QVERIFY2(QObject::disconnect(subject, nullptr, window, QByteArray("1" + signature).constData()),
                 qPrintable(QString::fromLatin1(signature) + QStringLiteral(" is not connected")));
    }
    // Guards against the loop finding no handler at all, which would let the test pass with
    // nothing checked.
    QVERIFY(handled.contains(QStringLiteral("actionRun")));
}

// A key that two enabled actions claim reaches neither (the toolkit calls it
// ambiguous); the keys that the menu only shows for the editor (after a tab in the
// text) count too. Two actions may share a key when no run state enables both.
void TestActions::noTwoActionsShareAKey()
{
    QMap<QString, QList<QAction *>> owners;
    // Every action counts here, not only the window's direct children, because menus may own
    // actions too.
    for (QAction *subject : window->findChildren<QAction *>()) {
        QList<QKeySequence> keys = subject->shortcuts();
        // For a text such as "Name\tCtrl+K", the part after the tab, Ctrl+K, counts as a key of
        // that action.
        const int tab = subject->text().indexOf(QLatin1Char('\t'));
        if (tab >= 0)
            keys << QKeySequence(subject->text().mid(tab + 1));
        for (const QKeySequence &key : keys)
            owners[key.toString(QKeySequence::PortableText)] << subject;
    }
    // F5 is expected to be claimed by Run and by Continue, in the order findChildren returns them;
    // the loop below then requires that no run state enables both.
    QCOMPARE(owners.value(QStringLiteral("F5")), (QList<QAction *>{action("actionRun"), action("actionContinue")}));
    for (RunState state : {RunState::Idle, RunState::Running, RunState::Halted}) {
        // setRunState changes which actions are enabled, so every key is checked again in each
        // state.
        window->setRunState(state);
        for (auto key = owners.cbegin(); key != owners.cend(); ++key) {
            QStringList enabled;
            for (const QAction *owner : key.value()) {
                if (owner->isEnabled())
                    enabled << owner->objectName();
            }
            QVERIFY2(enabled.size() <= 1, qPrintable(key.key() + QStringLiteral(": ") + enabled.join(" and ")));
        }
    }
}

// Every icon file an action names is installed, and the action shows it.
void TestActions::everyIconNamedExists()
{
    // run.png must be among the named files, so an empty list can not pass the checks that follow.
    const QStringList files = actionIconFiles();
    QVERIFY(files.contains(QStringLiteral("run.png")));
    for (const QString &file : files)
        QVERIFY2(QFile::exists(QStringLiteral(ORVELLE_ICON_DIR "/") + file), qPrintable(file));
    int withIcon = 0;
    for (const QAction *subject : window->findChildren<QAction *>(QString(), Qt::FindDirectChildrenOnly))
        withIcon += subject->icon().isNull() ? 0 : 1;
    // An action whose icon file did not load has a null icon, so the number of actions that show
    // an icon must match the number of files named.
    QCOMPARE(withIcon, files.size());
}

void TestActions::onlyDebugIsCheckable()
{
    // Exactly actionDebug and actionShow_heat are checkable; all other listed actions are not.
    for (const QString &name : actionsInCreationOrder)
        QCOMPARE(action(name)->isCheckable(),
                 name == QLatin1String("actionDebug") || name == QLatin1String("actionShow_heat"));
    // Debug starts unchecked, while Show heat starts checked.
    QVERIFY(!action(QStringLiteral("actionDebug"))->isChecked());
    QVERIFY(action(QStringLiteral("actionShow_heat"))->isChecked());
}

void TestActions::editMenuShowsKeysButRegistersNone()
{
    // No action, in a menu or elsewhere, may carry the bare lower-case text "undo" or "redo".
    for (QAction *any : window->findChildren<QAction *>()) {
        QVERIFY2(any->text() != QLatin1String("undo"), qPrintable(any->objectName()));
        QVERIFY2(any->text() != QLatin1String("redo"), qPrintable(any->objectName()));
    }
    // These four show their keys only in the text after a tab; their registered shortcuts stay
    // empty, so those key presses are left to the editor.
    for (const char *name : {"actionIndent", "actionUnindent", "actionUndo", "actionRedo"})
        QVERIFY2(action(QLatin1String(name))->shortcuts().isEmpty(), name);
}

void TestActions::menuBarShowsMenusInOrder()
{
    QStringList shown;
    // Separators are written as "|", and every other entry by the title the user sees.
    for (const QAction *entry : window->form().menuBar->actions())
        shown << (entry->isSeparator() ? QStringLiteral("|") : entry->text());
    QCOMPARE(shown, (QStringList{"File", "Edit", "Table", "Graphic", "Vector Graphic", "Debugger",
                                 "Extras", "|", "Help"}));
    // The Help menu, placed after the separator, is still laid out left to right.
    QCOMPARE(window->form().menuHelp->layoutDirection(), Qt::LeftToRight);
}

void TestActions::menusAreCreatedInOrder()
{
    const QMenuBar *bar = window->form().menuBar;
    QStringList created;
    // With direct children only, findChildren returns the menus in the order they were made, which
    // differs from the order on the bar checked above.
    for (const QMenu *menu : bar->findChildren<QMenu *>(QString(), Qt::FindDirectChildrenOnly))
        created << menu->objectName();
    QCOMPARE(created, (QStringList{"menuFile", "menuHelp", "menuGfx", "menuTable", "menuDebugger",
                                   "menuExtras", "menuEdit", "menuVector_Graphic"}));
    // The two submenus belong to their menus, not to the bar, so they are not in the list above.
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

    // Each row holds a menu's object name, its title, and its entries as entryNames writes them.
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
                                             "actionStepOut", "actionRun_to_caret", "|",
                                             "actionClear_all_breakpoints", "|", "actionProfile",
                                             "actionShow_heat"};
    QTest::newRow("Extras") << "menuExtras" << "Extras" << QStringList{"actionReset_Lua", "actionMemory_limit", "menuGUI_style"};
    QTest::newRow("Help") << "menuHelp" << "Help"
                          << QStringList{"actionFunction_help", "actionContext_help", "|", "actionAbout"};
}

void TestActions::menuEntries()
{
    QFETCH(QString, menu);
    QFETCH(QString, title);
    QFETCH(QStringList, entries);

    // Only menus owned directly by the bar are searched; a missing menu fails here, before its
    // title is read.
    const QMenu *subject = window->form().menuBar->findChild<QMenu *>(menu, Qt::FindDirectChildrenOnly);
    QVERIFY(subject);
    QCOMPARE(subject->title(), title);
    QCOMPARE(entryNames(subject), entries);
}

void TestActions::toolBarEntries()
{
    QCOMPARE(window->form().mainToolBar->objectName(), QStringLiteral("mainToolBar"));
    QCOMPARE(window->toolBarArea(window->form().mainToolBar), Qt::TopToolBarArea);
    // The tool bar holds no separators, so its list contains action names only.
    QCOMPARE(entryNames(window->form().mainToolBar),
             (QStringList{"actionRun", "actionProfile", "actionStop", "actionDebug", "actionHalt", "actionContinue",
                          "actionStepIn", "actionStepOver", "actionStepOut"}));
}

// Started from a folder without the icon files, every tool bar button must still say
// what it does.
void TestActions::toolBarShowsTextsWithoutIconFiles()
{
    QTemporaryDir emptyFolder;
    // The window built while the path points at the empty folder finds no icon files; the path is
    // set back at once so that windows made later find their icons again.
    QDir::setSearchPaths(QStringLiteral("icons"), {emptyFolder.path()});
    WindowMain bare;
    QDir::setSearchPaths(QStringLiteral("icons"), {QStringLiteral(ORVELLE_ICON_DIR)});
    bare.show();
    // Once the window is exposed, the tool buttons exist and have been sized as they appear on
    // screen.
    QVERIFY(QTest::qWaitForWindowExposed(&bare));
    QToolBar *toolBar = bare.form().mainToolBar;
    for (QAction *entry : toolBar->actions()) {
        // Every tool bar action must be without an icon, so the width check below tests the
        // text-only case.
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
    // Undo and Redo are triggered through the actions, so the editor's undo history must be
    // reached through the window.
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
    // Unindenting removes two spaces from each selected line: four spaces become two, and two
    // spaces become none.
    QTest::newRow("unindent two selected lines") << "actionUnindent" << "    a = 1\n  b = 2\nc = 3"
                                                 << "  a = 1\nb = 2\nc = 3";
    // With no indentation to remove, the text stays exactly as it was.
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

    // While a script runs, triggering the action again must leave the text unchanged.
    window->setRunState(RunState::Running);
    action(actionName)->trigger();
    QCOMPARE(editor->text(), after);
}

QTEST_MAIN(TestActions)
#include "tst_actions.moc"

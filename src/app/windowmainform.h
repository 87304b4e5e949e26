/*
 * Holds plain pointers to every action, widget and menu of the main window, all null until setupUi
 * fills them. The window and its helper units reach the interface only through these fields.
 * setupUi is the single entry point: it calls the two private builders, widgets first and then the
 * bars, and the builders run only from there. Once built, the widgets belong to the window's
 * object tree; the struct itself deletes nothing.
 */
#pragma once

class GfxView;
class GfxViewPixmap;
class MyScintilla;
class QAction;
class QConsoleWidget;
class QMainWindow;
class QMenu;
class QMenuBar;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QTableWidget;
class QToolBar;
class QTreeWidget;
class QWidget;
class ResultViews;

// The main window's actions and widget tree, built by hand; every action, widget and
// layout carries its object name (the layouts are reached through their widgets).
struct WindowMainForm
{
    // Actions, in the order they are created.
    QAction *actionLoad = nullptr;
    QAction *actionSave = nullptr;
    QAction *actionSave_As = nullptr;
    QAction *actionAbout = nullptr;
    QAction *actionRun = nullptr;
    QAction *actionStop = nullptr;
    QAction *actionFunction_help = nullptr;
    QAction *actionSave_image = nullptr;
    QAction *actionSave_data = nullptr;
    QAction *actionDebug = nullptr;
    QAction *actionHalt = nullptr;
    QAction *actionContinue = nullptr;
    QAction *actionStepIn = nullptr;
    QAction *actionClear_all_breakpoints = nullptr;
    QAction *actionStepOut = nullptr;
    QAction *actionStepOver = nullptr;
    QAction *actionNew = nullptr;
    QAction *actionReset_Lua = nullptr;
    QAction *actionFind_and_replace = nullptr;
    QAction *actionFind = nullptr;
    QAction *actionFind_next = nullptr;
    QAction *actionIndent = nullptr;
    QAction *actionUnindent = nullptr;
    QAction *actionSave_image_2 = nullptr;
    QAction *actionSave_SVG = nullptr;
    QAction *actionFind_previous = nullptr;
    QAction *actionUndo = nullptr;
    QAction *actionRedo = nullptr;
    QAction *actionQuit = nullptr;
    QAction *actionCut = nullptr;
    QAction *actionCopy = nullptr;
    QAction *actionPaste = nullptr;
    QAction *actionSelect_all = nullptr;
    QAction *actionClear_console = nullptr;
    QAction *actionGo_to_line = nullptr;
    QAction *actionContext_help = nullptr;
    QAction *actionMemory_limit = nullptr;
    QAction *actionRun_to_caret = nullptr;
    QAction *actionProfile = nullptr;
    QAction *actionShow_heat = nullptr;

    // Central widget and its splitters: the vertical one puts the pages above the console, and the
    // horizontal one puts the result tabs beside the debug tabs.
    QWidget *centralWidget = nullptr;
    QSplitter *splitter = nullptr;
    QSplitter *splitterDebugInfo = nullptr;
    QTabWidget *tabWidget = nullptr;

    QWidget *tabSourceCode = nullptr;
    // The editor, created by setupUi inside the source page.
    MyScintilla *scintilla = nullptr;
    QWidget *tabTable = nullptr;
    // This and the three views below are taken from ResultViews, not created by the form.
    QTableWidget *tableWidget = nullptr;
    QWidget *tabDiagram = nullptr;
    QTabWidget *tabWidgetDiagrams = nullptr;
    QWidget *tabGraphic = nullptr;
    GfxViewPixmap *gfxView = nullptr;
    QWidget *tabVectorGraphic = nullptr;
    GfxView *graphicsViewVector = nullptr;

    QTabWidget *tabWidgetDebugInfo = nullptr;
    // Pages of the debug tab widget: tab holds the variables tree and tab_2 the call stack table.
    QWidget *tab = nullptr;
    QTreeWidget *treeWidgetVariables = nullptr;
    QWidget *tab_2 = nullptr;
    QTableWidget *tableWidgetCallStack = nullptr;
    QWidget *tabWatch = nullptr;
    QTreeWidget *treeWidgetWatch = nullptr;

    // The console sits below the pages in the vertical splitter, which is set so it cannot
    // collapse.
    QConsoleWidget *console = nullptr;
    QMenuBar *menuBar = nullptr;
    QToolBar *mainToolBar = nullptr;
    QStatusBar *statusBar = nullptr;

    // Menus, in the order they are created.
    QMenu *menuFile = nullptr;
    // Holds one entry per recent path; the window rebuilds it from its list.
    QMenu *menuRecent_files = nullptr;
    QMenu *menuHelp = nullptr;
    QMenu *menuGfx = nullptr;
    QMenu *menuTable = nullptr;
    QMenu *menuDebugger = nullptr;
    QMenu *menuExtras = nullptr;
    QMenu *menuGUI_style = nullptr;
    QMenu *menuEdit = nullptr;
    QMenu *menuVector_Graphic = nullptr;

    // The result pages hold the views of `views`.
    void setupUi(QMainWindow *window, ResultViews &views);
    // Sets the window title, action texts and menu titles; setupUi calls it once the bars exist.
    void retranslateUi(QMainWindow *window);

private:
    // Called in this order by setupUi: the widget tree, then the menu bar, tool bar and status
    // bar.
    void buildWidgetTree(QMainWindow *window, ResultViews &views);
    void buildBars(QMainWindow *window);
};

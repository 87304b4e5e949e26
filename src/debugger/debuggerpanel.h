#pragma once

#include "debugrecords.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <functional>
#include <memory>

class BreakpointMargin;
class LuaThread;
class MyScintilla;
class QAction;
class QConsoleWidget;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class ResultViews;
struct EditorMarkers;

// The widgets of the window that show the debugger; the window's form builds them.
struct DebuggerWidgets
{
    MyScintilla *editor = nullptr;
    QAction *debugAction = nullptr;
    // A run to the caret starts a run or continues a halted one.
    QAction *runAction = nullptr;
    QAction *continueAction = nullptr;
    QAction *runToCaretAction = nullptr;
    // The debug pages beside the result pages, sized by debug mode.
    QSplitter *splitter = nullptr;
    QTabWidget *debugTabs = nullptr;
    QTreeWidget *variables = nullptr;
    QTableWidget *callStack = nullptr;
    QWidget *watchPage = nullptr;
    QTreeWidget *watch = nullptr;
    // Where a table of the debugger is shown as a diagram or in the table.
    QTabWidget *resultPages = nullptr;
    QWidget *tablePage = nullptr;
    QWidget *diagramPage = nullptr;
    QStatusBar *statusBar = nullptr;
    // Lines typed on it while the script is halted run in the selected frame.
    QConsoleWidget *console = nullptr;
};

// What the panel keeps between runs of the program.
struct DebuggerLayout
{
    QList<int> sizesDebugOn{800, 200};
    QList<int> sizesDebugOff{1000, 0};
    QStringList watches;
};

// The debugger's face: debug mode, the breakpoint margin, the halted line, the Call
// Stack, Variables and Watch pages, the value tips of the editor, the console lines
// typed while halted, and the tables of a halted script plotted or shown in the table. Every query of the halted script is
// made here, through LuaThread::QueryHalted. GUI thread only.
class DebuggerPanel : public QObject
{
    Q_OBJECT

public:
    DebuggerPanel(const DebuggerWidgets &widgets, LuaThread *thread, ResultViews *views,
                  const EditorMarkers &markers, std::function<QByteArray()> scriptBytes);
    ~DebuggerPanel() override;

    BreakpointMargin &breakpoints() { return *margin; }
    // Places of the halted script are shown in the document of their file: `open`
    // brings it to the editor (opening it), given the file of a module's chunk, or an
    // empty one for the script being run.
    void setPlaceOpener(std::function<void(const QString &file)> open) { openPlace = std::move(open); }

    // The Debug action was toggled.
    void switchDebugMode();
    // Debug mode goes off; the breakpoints stay in the margin for the fresh state.
    void resetLua();
    // Runs start clean of the last halt's marks.
    void clearHaltedLine();
    void showHalt();
    // The run ended: its marks go, and so does a run to the caret that never got there.
    void showRunEnd();
    // A new or loaded script: what the last one's halt showed no longer applies.
    void forgetHaltValues();
    // Table entries of the Variables tree are read when they are first expanded.
    void expandVariable(QTreeWidgetItem *item);
    // A line typed on the console while the script is halted: run in the frame
    // selected in the Call Stack, as a watch is evaluated there.
    void runConsoleLine(const QString &line);

    DebuggerLayout layout();
    void restoreLayout(const DebuggerLayout &stored);

private slots:
    // Debug mode on and a one-shot breakpoint on the caret's line (or the next with
    // code), then Run or Continue.
    void runToCaret();
    void frameSelected();
    void addWatch();
    void removeWatch();
    void watchEdited(QTreeWidgetItem *item, int column);
    void expandWatch(QTreeWidgetItem *item);
    void plotTable();
    void showTableInTable();

private:
    void setUpPages();
    void addTableActions(QTreeWidget *tree, const char *plotName, const char *tableName);
    void showDebugMode(bool on);
    void showFrameVariables();
    void showWatches();
    void markSelectedFrameLine();
    void showPlaceOf(const CallStackEntry &frame);
    bool readChosenTable(TableArray &array, QString &name);
    QString valueTip(int line, int index);

    const DebuggerWidgets ui;
    LuaThread *const thread;
    ResultViews *const views;
    const int currentLineMarker;
    const int haltedLineMarker;
    const int frameLineMarker;
    BreakpointMargin *margin = nullptr; // owned by the editor
    DebuggerLayout state;
    QSet<QString> hiddenGlobals;
    QTreeWidgetItem *variablesGlobalItem = nullptr;
    QTreeWidgetItem *variablesLocalItem = nullptr;
    // The frames of the last halt, and the one whose locals the Variables tree shows
    // (0, the halted function, at every halt).
    QList<CallStackEntry> callStack;
    int selectedFrame = 0;
    std::function<void(const QString &)> openPlace;
};

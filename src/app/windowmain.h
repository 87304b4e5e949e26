#pragma once

#include "luaeditor.h"
#include "recentfiles.h"
#include "resultviews.h"
#include "runstate.h"
#include "userdialogs.h"
#include "windowabout.h"
#include "windowfunctionhelp.h"
#include "windowmainform.h"

#include <QElapsedTimer>
#include <QMainWindow>

#include <memory>

class ConsoleStreams;
class DebuggerPanel;
class LibraryReference;
class LuaThread;
class QActionGroup;
class QTreeWidgetItem;
class ScriptWorkspace;
class SettingsWriter;

// The main window: wires the editor, the views, the console, the debugger and the
// script thread together, and hands each command to the unit that does it (the
// script document and its file commands, the debugger panel, the views). Everything
// here runs on the GUI thread.
class WindowMain : public QMainWindow
{
    Q_OBJECT

public:
    // How long closing waits for a running script and the interpreter's end before it
    // goes on regardless.
    static constexpr int CloseWaitMilliseconds = 5000;

    explicit WindowMain(QWidget *parent = nullptr);
    ~WindowMain() override;

    void updateWindowTitle();
    void setRunState(RunState state);
    const WindowMainForm &form() const { return ui; }
    LuaThread *scriptThread() const { return luaThread.get(); }
    DiagramView *diagramView() { return &views.diagrams(); }
    WindowFunctionHelp &functionHelp() { return helpWindow; }
    LuaCompletion *editorCompletion() const { return editor.completion; }
    // Read from the reference pages on first use, not at start-up.
    const LibraryReference &libraryReference();
    // Every file dialog and message box of the window and its views goes through
    // these; the modal windows unless replaced.
    void setUserDialogs(const UserDialogs &replacement);
    // Window geometry, style, last file and recent files of the previous run; called
    // once the window is shown. A file given opens instead of the last one, as Load
    // would open it.
    void restoreSettings(const QString &fileToOpen = QString());
    // Closes as the close does, without asking (a logout, a kill): unsaved text is
    // kept in its recovery copy, which the next start offers.
    void closeWithoutAsking();
    // Ends the script thread's part once the window has closed: the script and the
    // interpreter with its finalizers, within the close's CloseWaitMilliseconds.
    // False when the thread still runs then; the window must not be destroyed, and
    // the process ends without it.
    bool finishScriptThread();
    bool confirmDiscardChanges();
    bool loadFile(const QString &path);
    void saveFile(const QString &path);
    void addRecentFile(const QString &path) { recentFiles->record(path); }
    void rebuildRecentFilesMenu() { recentFiles->rebuild(); }
    const QString &currentFilePath() const;
    const QStringList &recentFilePaths() const { return recentFiles->paths(); }

public slots:
    // Offers the unsaved script of a window that did not end normally, if there is
    // one; called once the window shows, after restoreSettings.
    void offerRecovery();
    void LuaStarted();
    void LuaStopped();
    void LuaHalted();
    void LuaContinued();
    void modificationChanged(bool changed);

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void on_actionRun_triggered();
    void on_actionStop_triggered();
    void on_actionNew_triggered();
    void on_actionLoad_triggered();
    void on_actionSave_triggered();
    void on_actionSave_As_triggered();
    void on_actionOpen_in_new_tab_triggered();
    void on_actionClose_tab_triggered();
    void on_actionOpen_module_triggered();
    void on_actionFunction_help_triggered();
    void on_actionContext_help_triggered();
    void on_actionAbout_triggered();
    void on_actionSave_data_triggered();
    void on_actionSave_image_triggered();
    void on_actionSave_image_2_triggered();
    void on_actionSave_SVG_triggered();
    void on_actionDebug_triggered();
    void on_actionHalt_triggered();
    void on_actionContinue_triggered();
    void on_actionStepIn_triggered();
    void on_actionStepOver_triggered();
    void on_actionStepOut_triggered();
    void on_actionClear_all_breakpoints_triggered();
    void on_actionReset_Lua_triggered();
    void on_actionMemory_limit_triggered();
    void on_actionFind_triggered();
    void on_actionFind_and_replace_triggered();
    void on_actionIndent_triggered();
    void on_actionUnindent_triggered();
    void on_actionUndo_triggered();
    void on_actionRedo_triggered();
    void on_actionQuit_triggered();
    void on_actionCut_triggered();
    void on_actionCopy_triggered();
    void on_actionPaste_triggered();
    void on_actionSelect_all_triggered();
    void on_actionClear_console_triggered();
    void on_actionGo_to_line_triggered();
    void slotOpenRecentFile();
    void slotGuiStyle();
    void slotMarginClicked(int margin, int line, Qt::KeyboardModifiers state);
    void slotDebugInfoVariablesItemExpanded(QTreeWidgetItem *item);
    void slotContextMenuRequest(QPoint pos);
    void slotZoomToFit();
    void slotDiagramSaveImage();
    void slotDiagramSaveCsv();
    void slotDiagramSaveVectorImage();

private:
    void setUpEditor();

    WindowMainForm ui;
    WindowFunctionHelp helpWindow;
    WindowAbout aboutWindow;
    // Made before the form, which places its views in the pages; outlives the script
    // thread, which sends it requests.
    ResultViews views{this, this};
    std::shared_ptr<LuaThread> luaThread;
    std::unique_ptr<ConsoleStreams> consoleStreams;
    LuaEditorParts editor;
    // Goes before the editor and the tab row, which it uses.
    std::unique_ptr<ScriptWorkspace> scripts;
    std::unique_ptr<RecentFilesMenu> recentFiles;
    DebuggerPanel *debugger = nullptr; // owned by the debug pages
    SettingsWriter *settings = nullptr;
    std::unique_ptr<LibraryReference> reference;
    QActionGroup *styleActionGroup = nullptr;
    UserDialogs dialogs;
    bool askBeforeClosing = true;
    // Since the accepted close; the script thread's end counts from there.
    QElapsedTimer closedSince;
};

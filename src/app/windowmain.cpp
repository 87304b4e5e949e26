/*
 * The main window ties the editor, console, result views, debugger, profiler and script thread
 * together, and routes each menu action to the unit that does its work. The constructor builds the
 * parts in dependency order: the script thread and console first, then the editor, document, file
 * commands, debugger and profiler, with the settings writer last so that every object it watches
 * exists. The thread's signals drive the run state and the error marks. Closing stops the script
 * within a bound, writes the settings and keeps or discards the text. The event loop's owner then
 * gives the interpreter whatever is left of that bound.
 */
#include "windowmain.h"

#include "actiontable.h"
#include "breakpointmargin.h"
#include "consolestreams.h"
#include "debuggerpanel.h"
#include "editorfont.h"
#include "editorkeys.h"
#include "finddialog.h"
#include "guistyle.h"
#include "libraryreference.h"
#include "luathread.h"
#include "modules.h"
#include "myscintilla.h"
#include "profilecontrol.h"
#include "reportfailure.h"
#include "scriptdocument.h"
#include "scriptfilecommands.h"
#include "scripterrormarker.h"
#include "searchfolders.h"
#include "settingswriter.h"
#include "windowcommands.h"
#include "windowsettings.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QIcon>
#include <QMenuBar>
#include <QSettings>
#include <QSplitter>
#include <QTreeWidget>

#include <climits>

static void stopScript(LuaThread &thread, unsigned long waitMilliseconds)
{
    if (thread.isRunning()) {
        thread.RequestStop();
        thread.WaitForRunEnd(waitMilliseconds);
    }
}

WindowMain::WindowMain(QWidget *parent)
    : QMainWindow(parent)
    , styleActionGroup(new QActionGroup(this))
{
    // Builds the widgets and hands them the result views that the thread and menus use below.
    ui.setupUi(this, views);
    // Connects the on_<object>_<signal> handlers below to the ui's actions by their object names.
    QMetaObject::connectSlotsByName(this);
    setWindowIcon(QIcon(QStringLiteral("icons:Orvelle.png")));
    // Created before setUpEditor, which hands the thread to the debugger, the profiler and the
    // settings writer.
    luaThread = std::make_shared<LuaThread>(&views, &views, &views, &views);
    connect(luaThread.get(), &LuaThread::LuaStarted, this, &WindowMain::LuaStarted);
    connect(luaThread.get(), &LuaThread::LuaStopped, this, &WindowMain::LuaStopped);
    connect(luaThread.get(), &LuaThread::LuaHalted, this, &WindowMain::LuaHalted);
    connect(luaThread.get(), &LuaThread::LuaContinued, this, &WindowMain::LuaContinued);
    ui.console->SetLuaThread(luaThread.get());
    // The console already knows the thread, so the streams are set up after it.
    consoleStreams = std::make_unique<ConsoleStreams>(ui.console);
    connect(&views, &ResultViews::SaveFailed, ui.console, &QConsoleWidget::WriteErrorLine);
    recentFiles = std::make_unique<RecentFilesMenu>(ui.menuRecent_files, this, &WindowMain::slotOpenRecentFile);
    // Menus and actions start in the idle state, before anything can run.
    setRunState(RunState::Idle);
    ui.tabWidget->setCurrentIndex(0);
    ui.menuBar->insertSeparator(ui.menuHelp->menuAction());
    // Needs the thread, the views and the recent files made above.
    setUpEditor();
    updateWindowTitle();
    ui.console->setEnabled(true);
    assignEditorKeyTexts(ui);
    fillGuiStyleMenu(ui.menuGUI_style, styleActionGroup, this, &WindowMain::slotGuiStyle);
    // The editor claims every key it has a command for, window shortcuts included.
    QList<QKeySequence> shortcuts;
    // All QAction children are collected, so this runs after every menu and action has been built.
    for (const QAction *action : findChildren<QAction *>())
        shortcuts.append(action->shortcuts());
    releaseEditorKeys(ui.scintilla, shortcuts);
    // What a person types first goes into the script; the page tabs would otherwise
    // take the focus as the first widget in the chain.
    ui.scintilla->setFocus();
}

WindowMain::~WindowMain()
{
    // The console and its stream buffers must outlive the script: a script that
    // ignored the stop request still writes to them until it returns.
    stopScript(*luaThread, ULONG_MAX);
    consoleStreams.reset();
    // The editor goes with the window's children, after the document.
    ui.scintilla->disconnect(this);
}

void WindowMain::updateWindowTitle() { setWindowTitle(document->windowTitle()); }

void WindowMain::setRunState(RunState state) { applyRunState(ui, state); }

void WindowMain::setUpEditor()
{
    const QFont editorFont = chooseEditorFont(11);
    // The console uses the editor's font.
    ui.console->setFont(editorFont);
    // The catalog is fetched through a lambda so that the library reference is read only when
    // completion first needs it.
    editor = setUpLuaEditor(ui.scintilla, LibraryModuleNames(), editorFont,
                            [this] { return libraryReference().completionCatalog(); }, this);
    // Find next and Find previous search with the find-only dialog's fields without showing it.
    connect(ui.actionFind_next, &QAction::triggered, editor.findDialog, &FindReplaceDialog::findNext);
    connect(ui.actionFind_previous, &QAction::triggered, editor.findDialog, &FindReplaceDialog::findPrev);
    connect(ui.scintilla, &MyScintilla::modificationChanged, this, &WindowMain::modificationChanged);
    // The document wraps the editor set up just above and keeps its recovery copy in the default
    // folder.
    document = std::make_unique<ScriptDocument>(ui.scintilla, RecoveryFile::defaultFolder());
    connect(document.get(), &ScriptDocument::fileAdopted, this, &WindowMain::addRecentFile);
    // A new or loaded script starts without the breakpoints of the last one.
    files = std::make_unique<ScriptFileCommands>(this, document.get(), &dialogs, ui.statusBar,
                                                 [this] { luaThread->ClearBreakpoints(); debugger->forgetHaltValues(); },
                                                 [this] { updateWindowTitle(); });
    connect(ui.console, &QConsoleWidget::ErrorLineClicked, &document->errorMarks(), &ScriptErrorMarker::goTo);
    const DebuggerWidgets widgets{ui.scintilla, ui.actionDebug, ui.actionRun, ui.actionContinue, ui.actionRun_to_caret,
                                  ui.splitterDebugInfo, ui.tabWidgetDebugInfo, ui.treeWidgetVariables,
                                  ui.tableWidgetCallStack, ui.tabWatch, ui.treeWidgetWatch, ui.tabWidget, ui.tabTable,
                                  ui.tabDiagram, ui.statusBar, ui.console};
    // The debugger reads the script's bytes through the lambda, so it always gets the current text
    // rather than a copy from construction.
    debugger = new DebuggerPanel(widgets, luaThread.get(), &views, editor.markers, [this] { return document->bytes(); });
    // Parented to the window, which owns and deletes it; nothing else keeps a pointer to it.
    new ProfileControl({ui.scintilla, ui.actionProfile, ui.actionShow_heat, ui.actionRun, ui.splitterDebugInfo,
                        ui.tabWidgetDebugInfo, ui.statusBar}, luaThread.get(), this);
    connect(ui.scintilla, &MyScintilla::marginClicked, this, &WindowMain::slotMarginClicked);
    connect(ui.treeWidgetVariables, &QTreeWidget::itemExpanded, this, &WindowMain::slotDebugInfoVariablesItemExpanded);
    // Built last, once every object it connects to exists.
    settings = new SettingsWriter({this, ui.splitter, ui.splitterDebugInfo, ui.actionDebug, styleActionGroup,
                                   ui.actionMemory_limit, ui.treeWidgetWatch, debugger, document.get(),
                                   recentFiles.get(), luaThread.get(), editor.findReplaceDialog}, this);
}

const LibraryReference &WindowMain::libraryReference()
{
    // Built on first use from the "doc" search folders, then kept for the window's lifetime.
    if (!reference)
        reference = std::make_unique<LibraryReference>(searchFolders(QStringLiteral("doc")));
    return *reference;
}

void WindowMain::LuaStarted()
{
    setRunState(RunState::Running);
    // A new run clears the last halt line and last error marks before any output arrives.
    debugger->clearHaltedLine();
    document->errorMarks().clear();
}

void WindowMain::LuaStopped()
{
    // Bytes held back by the streams are written before the run counts as ended.
    consoleStreams->flushHeldBytes();
    setRunState(RunState::Idle);
    debugger->showRunEnd();
    // The error is marked only when the run failed; the last argument is false when the failure
    // came from a console line.
    if (luaThread->LastRunFailed())
        document->errorMarks().show(luaThread->LastRunError(), !luaThread->LastRunWasConsoleLine());
}

void WindowMain::LuaHalted() { setRunState(RunState::Halted); debugger->showHalt(); }
void WindowMain::LuaContinued() { setRunState(RunState::Running); debugger->clearHaltedLine(); }
void WindowMain::modificationChanged(bool) { updateWindowTitle(); }

void WindowMain::on_actionRun_triggered()
{
    // A script that is already running or halted is not started a second time.
    if (luaThread->IsScriptActive())
        return;
    // Input typed but not sent is put aside, and the newline starts the script's output on a fresh
    // line.
    ui.console->SetAsideUnsentInput();
    ui.console->Write(QStringLiteral("\n"));
    // The steps run inside reportFailure, which handles any failure they raise.
    reportFailure([&] {
        // The list is complete before the script's first line can reach the hook.
        debugger->breakpoints().syncToScriptThread();
        luaThread->ExecuteCode(document->bytes());
    });
}

void WindowMain::closeEvent(QCloseEvent *event)
{
    // A signal that comes while the question is open closes the window regardless.
    if (askBeforeClosing && !confirmDiscardChanges() && askBeforeClosing) {
        event->ignore();
        return;
    }
    // Started here so that finishScriptThread can give the interpreter only what is left of the
    // bound.
    closedSince.start();
    stopScript(*luaThread, CloseWaitMilliseconds);
    // Settings are written after the script is told to stop and before the document closes.
    settings->writeAll();
    // Asked, the user has let the text go; unasked, it is kept.
    document->close(!askBeforeClosing);
    // They belong to this window; left open, they would keep the program running.
    helpWindow.close();
    aboutWindow.close();
    event->accept();
}

void WindowMain::closeWithoutAsking()
{
    // Cleared before close(), so closeEvent neither asks nor discards the text.
    askBeforeClosing = false;
    close();
}

bool WindowMain::finishScriptThread()
{
    // Capped at the bound so the difference never goes below zero; with no close started, the full
    // bound is given. For example, a close that spent 300 ms leaves the interpreter the bound
    // minus 300 ms.
    const qint64 spent = closedSince.isValid() ? qMin<qint64>(closedSince.elapsed(), CloseWaitMilliseconds) : 0;
    return luaThread->CloseInterpreter(static_cast<unsigned long>(CloseWaitMilliseconds - spent));
}

void WindowMain::restoreSettings(const QString &fileToOpen)
{
    const std::unique_ptr<QSettings> store = openSettingsStore();
    const std::optional<WindowSettings> stored = readStoredSettings(
        *store, [this](const QString &text, const QString &details) { files->showError(text, details); });
    // When nothing could be read, the window keeps its defaults and only fileToOpen is loaded.
    if (stored) {
        // Loaded before start(), which takes the dialog's current fields as what the store holds.
        editor.findReplaceDialog->loadSettings(*store, QStringLiteral("FindReplaceDialog"));
        placeWindow(this, *stored);
        // An empty state leaves the splitter as setupUi made it.
        if (!stored->splitterState.isEmpty())
            ui.splitter->restoreState(stored->splitterState);
        applyGuiStyle(stored->style);
        checkStyleInUse(styleActionGroup);
        // Zero leaves the thread's own limit in place.
        if (stored->memoryLimit != 0)
            luaThread->SetMemoryLimit(std::size_t(stored->memoryLimit));
        debugger->restoreLayout({stored->debugInfoSizesDebugOn, stored->debugInfoSizesDebugOff,
                                 stored->watchExpressions});
        // A file given on the command line takes the place of the last file.
        if (fileToOpen.isEmpty() && !stored->luaFile.isEmpty())
            loadFile(stored->luaFile);
        // The stored order wins over the entry that loading the last file recorded.
        recentFiles->setPaths(stored->recentFiles);
    }
    // Opened as Load opens a file, on top of the recent files.
    if (!fileToOpen.isEmpty())
        loadFile(fileToOpen);
    // Rebuilt after every load and setPaths, so the menu shows the final list.
    recentFiles->rebuild();
    // The window starts unmodified, whatever the loads above did to the editor.
    ui.scintilla->setModified(false);
    updateWindowTitle();
    // Started last: from here on, only differences from what was just read are written.
    settings->start(stored);
}

// The action handlers and slots, each handed to the unit that does the job.

void WindowMain::on_actionStop_triggered() { luaThread->RequestStop(); }

// Debugger.
void WindowMain::on_actionDebug_triggered() { debugger->switchDebugMode(); }
// The stepping commands also run inside reportFailure, like Run.
void WindowMain::on_actionHalt_triggered() { reportFailure([&] { luaThread->Halt(); }); }
void WindowMain::on_actionContinue_triggered() { reportFailure([&] { luaThread->Continue(); }); }
void WindowMain::on_actionStepIn_triggered() { reportFailure([&] { luaThread->StepIn(); }); }
void WindowMain::on_actionStepOver_triggered() { reportFailure([&] { luaThread->StepOver(); }); }
void WindowMain::on_actionStepOut_triggered() { reportFailure([&] { luaThread->StepOut(); }); }
void WindowMain::on_actionClear_all_breakpoints_triggered() { debugger->breakpoints().clearAll(); }
// The markers stay in the margin; the next Run or switch to debug mode hands them to
// the fresh interpreter again.
void WindowMain::on_actionReset_Lua_triggered() { debugger->resetLua(); }
void WindowMain::on_actionMemory_limit_triggered() { askMemoryLimit(luaThread.get(), dialogs, this); }
void WindowMain::slotDebugInfoVariablesItemExpanded(QTreeWidgetItem *item) { debugger->expandVariable(item); }

// The modifiers are ignored; only the margin and line decide what happens to the breakpoint.
void WindowMain::slotMarginClicked(int margin, int line, Qt::KeyboardModifiers) { debugger->breakpoints().marginClicked(margin, line); }

// Files.
bool WindowMain::confirmDiscardChanges() { return files->confirmDiscardChanges(); }
const QString &WindowMain::currentFilePath() const { return document->filePath(); }
bool WindowMain::loadFile(const QString &path) { return files->load(path); }
void WindowMain::saveFile(const QString &path) { files->save(path); }
void WindowMain::offerRecovery() { files->offerRecovery(); }
void WindowMain::on_actionNew_triggered() { files->newScript(); }
void WindowMain::on_actionLoad_triggered() { files->loadChosenFile(); }
void WindowMain::on_actionSave_triggered() { files->saveToItsFile(); }
void WindowMain::on_actionSave_As_triggered() { files->saveAs(); }
// The triggering action tells which recent file to open.
void WindowMain::slotOpenRecentFile() { files->openRecentFile(sender()); }

// Editing.
void WindowMain::on_actionIndent_triggered() { pressKeyIn(ui.scintilla, Qt::Key_Tab); }
void WindowMain::on_actionUnindent_triggered() { pressKeyIn(ui.scintilla, Qt::Key_Backtab); }
void WindowMain::on_actionUndo_triggered() { ui.scintilla->undo(); }
void WindowMain::on_actionRedo_triggered() { ui.scintilla->redo(); }
// The slot names must match slots that each focusable text widget has.
void WindowMain::on_actionCut_triggered() { invokeOnFocusedText("cut"); }
void WindowMain::on_actionCopy_triggered() { invokeOnFocusedText("copy"); }
void WindowMain::on_actionPaste_triggered() { invokeOnFocusedText("paste"); }
void WindowMain::on_actionSelect_all_triggered() { invokeOnFocusedText("selectAll"); }
void WindowMain::on_actionClear_console_triggered() { ui.console->Clear(); }
void WindowMain::on_actionGo_to_line_triggered() { goToLine(ui.scintilla, dialogs, this); }
void WindowMain::on_actionFind_triggered() { showWindow(editor.findDialog); }
void WindowMain::on_actionFind_and_replace_triggered() { showWindow(editor.findReplaceDialog); }
// Closing goes through closeEvent, which asks about unsaved changes.
void WindowMain::on_actionQuit_triggered() { close(); }

// The triggering action tells which style was chosen.
void WindowMain::slotGuiStyle() { applyChosenStyle(sender()); }
// Help.
void WindowMain::on_actionFunction_help_triggered() { showWindow(&helpWindow); }
void WindowMain::on_actionAbout_triggered() { showWindow(&aboutWindow); }
// The reference is built here when it has not been used yet.
void WindowMain::on_actionContext_help_triggered() { showContextHelp(helpWindow, ui.scintilla, *editor.completion, libraryReference()); }

// Result views.
void WindowMain::on_actionSave_data_triggered() { saveView(ViewSave::TableData, views, dialogs, this); }
void WindowMain::on_actionSave_image_triggered() { saveView(ViewSave::GraphicImage, views, dialogs, this); }
void WindowMain::on_actionSave_image_2_triggered() { saveView(ViewSave::VectorImage, views, dialogs, this); }
void WindowMain::on_actionSave_SVG_triggered() { saveView(ViewSave::VectorSvg, views, dialogs, this); }
// The sending diagram widget and the click position pick the menu's target.
void WindowMain::slotContextMenuRequest(QPoint pos) { views.diagrams().showContextMenu(sender(), pos); }
void WindowMain::slotZoomToFit() { views.diagrams().slotZoomToFit(); }
void WindowMain::slotDiagramSaveImage() { views.diagrams().slotDiagramSaveImage(); }
void WindowMain::slotDiagramSaveVectorImage() { views.diagrams().slotDiagramSaveVectorImage(); }
void WindowMain::slotDiagramSaveCsv() { views.diagrams().slotDiagramSaveCsv(); }

void WindowMain::setUserDialogs(const UserDialogs &replacement)
{
    // The file commands and the diagrams' own save commands both then ask through the replacement.
    dialogs = replacement;
    views.diagrams().setFileChooser(replacement.chooseFile);
}

#include "windowmain.h"

#include "abortflag.h"
#include "breakpointmargin.h"
#include "debuggerpanel.h"
#include "reportfailure.h"
#include "actiontable.h"
#include "diagramview.h"
#include "editorfont.h"
#include "editorkeys.h"
#include "editorsetup.h"
#include "finddialog.h"
#include "gfxview.h"
#include "gfxviewpixmap.h"
#include "libraryreference.h"
#include "luacompletion.h"
#include "lualexer.h"
#include "luathread.h"
#include "modules.h"
#include "myscintilla.h"
#include "recoveryfile.h"
#include "scripterrormarker.h"
#include "searchfolders.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QIcon>
#include <QMenuBar>
#include <QSplitter>
#include <QTableWidget>
#include <QTreeWidget>

#include <iostream>

WindowMain::WindowMain(QWidget *parent)
    : QMainWindow(parent)
    , styleActionGroup(new QActionGroup(this))
{
    ui.setupUi(this, views);
    QMetaObject::connectSlotsByName(this);

    editorFont = chooseEditorFont(11);

    setWindowIcon(QIcon(QStringLiteral("icons:Orvelle.png")));

    luaThread = std::make_shared<LuaThread>(&views, &views, &views, &views);
    connect(luaThread.get(), &LuaThread::LuaStarted, this, &WindowMain::LuaStarted);
    connect(luaThread.get(), &LuaThread::LuaStopped, this, &WindowMain::LuaStopped);
    connect(luaThread.get(), &LuaThread::LuaHalted, this, &WindowMain::LuaHalted);
    connect(luaThread.get(), &LuaThread::LuaContinued, this, &WindowMain::LuaContinued);
    ui.console->SetLuaThread(luaThread.get());
    installConsoleStreams();

    setRunState(RunState::Idle);
    updateWindowTitle();

    ui.tabWidget->setCurrentIndex(0);
    ui.menuBar->insertSeparator(ui.menuHelp->menuAction());

    ui.console->setFont(editorFont);
    setUpEditor();

    setUpFindDialogs();

    ui.console->setEnabled(true);
    assignEditorKeyTexts(ui);
    fillGuiStyleMenu();
    routeShortcutsPastEditor();
    // What a person types first goes into the script; the page tabs would otherwise
    // take the focus as the first widget in the chain.
    ui.scintilla->setFocus();
}

WindowMain::~WindowMain()
{
    // The console and its stream buffers must outlive the script: a script that
    // ignored the stop request still writes to them until it returns.
    waitForScriptToEnd();
    restoreConsoleStreams();
    // The editor goes with the window's children, after the recovery copy.
    ui.scintilla->disconnect(this);
}

void WindowMain::installConsoleStreams()
{
    stdoutBuffer = new QConsoleStreamBuf(ui.console);
    // Error reports must not vanish into a line that the script's output cut short.
    stderrBuffer = new QConsoleStreamBuf(ui.console, QConsoleWidget::TextSource::Other);
    savedStdoutBuffer = std::cout.rdbuf(stdoutBuffer);
    savedStderrBuffer = std::cerr.rdbuf(stderrBuffer);
}

void WindowMain::restoreConsoleStreams()
{
    std::cout.rdbuf(savedStdoutBuffer);
    std::cerr.rdbuf(savedStderrBuffer);
    delete stdoutBuffer;
    delete stderrBuffer;
    stdoutBuffer = nullptr;
    stderrBuffer = nullptr;
}

void WindowMain::waitForScriptToEnd()
{
    if (!luaThread->isRunning())
        return;
    luaThread->RequestStop();
    luaThread->WaitForRunEnd();
}

void WindowMain::updateWindowTitle()
{
    QString title = QStringLiteral("Orvelle");
    if (!currentFile.isEmpty())
        title += QStringLiteral("   ") + currentFile;
    if (ui.scintilla->isModified())
        title += QStringLiteral("   (modified)");
    setWindowTitle(title);
}

void WindowMain::setRunState(RunState state)
{
    applyRunState(ui, state);
}

// The editor claims every key it has a command for, window shortcuts included.
void WindowMain::routeShortcutsPastEditor()
{
    QList<QKeySequence> shortcuts;
    for (const QAction *action : findChildren<QAction *>())
        shortcuts.append(action->shortcuts());
    releaseEditorKeys(ui.scintilla, shortcuts);
}

void WindowMain::setUpEditor()
{
    auto lexer = std::make_unique<LuaLexer>();
    QStringList moduleNames;
    for (const ModuleMembers &module : LibraryModuleMembers())
        moduleNames.append(module.name);
    lexer->setModuleNames(moduleNames);
    luaLexer = std::move(lexer);
    const EditorMarkers markers = configureEditor(ui.scintilla, luaLexer.get(), editorFont);
    completion = new LuaCompletion(luaLexer.get(), ui.scintilla,
                                   [this] { return libraryReference().completionCatalog(); });
    configureEditorHighlights(ui.scintilla);
    connect(ui.scintilla, &MyScintilla::modificationChanged, this, &WindowMain::modificationChanged);
    recovery = std::make_unique<RecoveryFile>(RecoveryFile::defaultFolder(), [this] {
        return RecoveryFile::Contents{currentFile, scriptBytes()};
    });
    connect(ui.scintilla, &MyScintilla::textChanged, this, [this] {
        if (ui.scintilla->isModified())
            recovery->textChanged();
    });
    errorMarker = new ScriptErrorMarker(ui.scintilla);
    connect(ui.console, &QConsoleWidget::ErrorLineClicked, errorMarker, &ScriptErrorMarker::goTo);
    setUpDebugger(markers);
}

const LibraryReference &WindowMain::libraryReference()
{
    if (!reference)
        reference = std::make_unique<LibraryReference>(searchFolders(QStringLiteral("doc")));
    return *reference;
}

// Find next and Find previous search with the find-only dialog's fields without showing it.
void WindowMain::setUpFindDialogs()
{
    findDialog = new FindDialog(this);
    findReplaceDialog = new FindReplaceDialog(this);
    findDialog->attachEditor(ui.scintilla);
    findReplaceDialog->attachEditor(ui.scintilla);
    connect(ui.actionFind_next, &QAction::triggered, findDialog, &FindReplaceDialog::findNext);
    connect(ui.actionFind_previous, &QAction::triggered, findDialog, &FindReplaceDialog::findPrev);
}

void WindowMain::LuaStarted()
{
    setRunState(RunState::Running);
    debugger->clearHaltedLine();
    errorMarker->clear();
}

void WindowMain::LuaStopped()
{
    stdoutBuffer->FlushHeldBytes();
    stderrBuffer->FlushHeldBytes();
    setRunState(RunState::Idle);
    debugger->clearHaltedLine();
    if (luaThread->LastRunFailed())
        errorMarker->show(luaThread->LastRunError(), !luaThread->LastRunWasConsoleLine());
}

void WindowMain::LuaHalted()
{
    setRunState(RunState::Halted);
    debugger->showHalt();
}

void WindowMain::LuaContinued()
{
    setRunState(RunState::Running);
    debugger->clearHaltedLine();
}

void WindowMain::modificationChanged(bool changed)
{
    // Saved, loaded or dropped: the copy of the unsaved text has served.
    if (!changed)
        recovery->forget();
    updateWindowTitle();
}

void WindowMain::on_actionRun_triggered()
{
    if (luaThread->IsScriptActive())
        return;
    ui.console->SetAsideUnsentInput();
    ui.console->Write(QStringLiteral("\n"));
    reportFailure([&] {
        // The list is complete before the script's first line can reach the hook.
        debugger->breakpoints().syncToScriptThread();
        luaThread->ExecuteCode(scriptBytes());
    });
}

void WindowMain::on_actionStop_triggered()
{
    luaThread->RequestStop();
}

void WindowMain::closeEvent(QCloseEvent *event)
{
    // A signal that comes while the question is open closes the window regardless.
    if (askBeforeClosing && !confirmDiscardChanges() && askBeforeClosing) {
        event->ignore();
        return;
    }
    closedSince.start();
    if (luaThread->isRunning()) {
        luaThread->RequestStop();
        luaThread->WaitForRunEnd(CloseWaitMilliseconds);
    }
    storeSettings();
    // Asked, the user has let the text go; unasked, it is kept.
    if (askBeforeClosing || !ui.scintilla->isModified())
        recovery->forget();
    else
        recovery->keepForNextStart();
    // They belong to this window; left open, they would keep the program running.
    helpWindow.close();
    aboutWindow.close();
    event->accept();
}

void WindowMain::closeWithoutAsking()
{
    askBeforeClosing = false;
    close();
}

bool WindowMain::finishScriptThread()
{
    const qint64 spent = closedSince.isValid() ? qMin<qint64>(closedSince.elapsed(), CloseWaitMilliseconds) : 0;
    return luaThread->CloseInterpreter(static_cast<unsigned long>(CloseWaitMilliseconds - spent));
}

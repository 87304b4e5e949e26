/*
 * Builds and links the objects behind the window's scripts: the document list over the editor and
 * tab bar, the file commands on top of it, and DocumentPlaces, which opens files at given lines
 * and marks run errors. The constructor wires dialogs, console and editor clicks to them. attach
 * adds the debugger's breakpoints later, and the run hooks then forward to breakpoints and places.
 */
#include "scriptworkspace.h"

#include "debuggerpanel.h"
#include "documentbreakpoints.h"
#include "documentplaces.h"
#include "findinfilesdialog.h"
#include "luathread.h"
#include "myscintilla.h"
#include "qconsolewidget.h"
#include "recoveryfile.h"
#include "requiredmodule.h"
#include "scriptdocuments.h"
#include "scriptfilecommands.h"
#include "windowmainform.h"

#include <QAction>

ScriptWorkspace::ScriptWorkspace(const WindowMainForm &form, QWidget *window, const UserDialogs *dialogs,
                                 LuaThread *thread, const Reactions &reactions)
    : ui(form)
    , window(window)
    , thread(thread)
    , scripts(std::make_unique<ScriptDocuments>(form.scintilla, form.documentTabs, RecoveryFile::defaultFolder()))
    , fileCommands(std::make_unique<ScriptFileCommands>(window, scripts.get(), dialogs, form.statusBar,
                                                        reactions.scriptReplaced, reactions.titleChanged))
    , places(std::make_unique<DocumentPlaces>(form.scintilla, scripts.get(), fileCommands.get()))
{
    const auto recordFile = reactions.fileAdopted;
    // The first document exists before documentAdded can fire, so it is connected here; later
    // documents are connected as they are added.
    connect(&scripts->current(), &ScriptDocument::fileAdopted, this, recordFile);
    connect(scripts.get(), &ScriptDocuments::documentAdded, this,
            [this, recordFile](ScriptDocument *added) { connect(added, &ScriptDocument::fileAdopted, this, recordFile); });
    connect(scripts.get(), &ScriptDocuments::currentChanged, this, reactions.titleChanged);
    connect(scripts.get(), &ScriptDocuments::closeRequested, this, [this](int index) {
        // A run disables Close tab, and the tabs' close buttons are ignored while it is disabled.
        if (ui.actionClose_tab->isEnabled())
            fileCommands->closeDocument(index);
    });
    // The dialog is parented to the window, which owns it; it asks for the front document's file
    // each time it needs it.
    auto *find = new FindInFilesDialog(ui.actionFind_in_files, [this] { return scripts->current().filePath(); }, window);
    connect(find, &FindInFilesDialog::openPlace, this, [this](const QString &file, int line) { places->openAt(file, line); });
    connect(ui.console, &QConsoleWidget::ErrorLineClicked, this, [this](const QString &line) { places->goToError(line); });
    onControlClick(ui.scintilla, [this](int line, int column) {
        // Ctrl-click opens a module only on a require; elsewhere it does nothing, while F12
        // reports the miss in the status bar.
        if (!requiredModuleAt(ui.scintilla->text(line), column).isEmpty())
            fileCommands->openRequiredModule(ui.scintilla->text(line), column);
    });
}

ScriptWorkspace::~ScriptWorkspace() = default;

void ScriptWorkspace::attach(DebuggerPanel *debugger)
{
    debugger->setPlaceOpener([this](const QString &file) { places->show(file); });
    // Created only here, so attach must come before runStarts and runEnded use breakpoints.
    breakpoints = std::make_unique<DocumentBreakpoints>(scripts.get(), &debugger->breakpoints(), thread);
}

ScriptDocument &ScriptWorkspace::current() const
{
    return scripts->current();
}

void ScriptWorkspace::runStarts()
{
    breakpoints->prepareRun();
    places->noteRun();
}

void ScriptWorkspace::runEnded()
{
    breakpoints->runEnded();
    if (thread->LastRunFailed())
        places->markError(thread->LastRunError(), !thread->LastRunWasConsoleLine());
}

void ScriptWorkspace::openRequiredModuleAtCaret()
{
    int line = 0;
    int column = 0;
    ui.scintilla->getCursorPosition(&line, &column);
    fileCommands->openRequiredModule(ui.scintilla->text(line), column);
}

void ScriptWorkspace::closeAll(bool keepUnsavedText)
{
    for (int index = 0; index < scripts->count(); ++index)
        scripts->at(index).close(keepUnsavedText);
}

/*
 * Maps places of a run to the window's tabs. noteRun records the document being run in a QPointer,
 * which becomes null if that document is destroyed. A location that names a file opens or brings
 * forward that file's tab; one that names no file falls back to the run's document.
 */
#include "documentplaces.h"

#include "errorlocation.h"
#include "myscintilla.h"
#include "scriptdocuments.h"
#include "scripterrormarker.h"
#include "scriptfilecommands.h"

DocumentPlaces::DocumentPlaces(MyScintilla *editor, ScriptDocuments *documents, ScriptFileCommands *files)
    : editor(editor)
    , documents(documents)
    , files(files)
{
}

void DocumentPlaces::noteRun()
{
    runDocument = &documents->current();
}

void DocumentPlaces::show(const QString &file)
{
    if (!file.isEmpty()) {
        files->openInTab(file);
        return;
    }
    documents->setCurrent(documents->indexOf(runDocument.data()));
}

// When the message names no file, the run's tab comes forward only if the script was run, and the
// mark goes to whatever document is then current.
bool DocumentPlaces::markError(const QString &message, bool scriptWasRun)
{
    if (const std::optional<FileErrorLocation> inFile = locateErrorInFile(message)) {
        if (!files->openInTab(inFile->file))
            return false;
        documents->current().errorMarks().showAt(inFile->at.line, inFile->at.message);
        return true;
    }
    if (scriptWasRun)
        show(QString());
    return documents->current().errorMarks().show(message, scriptWasRun);
}

void DocumentPlaces::openAt(const QString &file, int line)
{
    if (!files->openInTab(file))
        return;
    editor->showLine(line - 1);
    editor->window()->activateWindow();
    editor->setFocus();
}

// Unlike markError, a message naming no file always brings the run's document forward.
bool DocumentPlaces::goToError(const QString &message)
{
    const std::optional<FileErrorLocation> inFile = locateErrorInFile(message);
    if (!inFile) {
        show(QString());
        return documents->current().errorMarks().goTo(message);
    }
    if (!files->openInTab(inFile->file))
        return false;
    editor->setCursorPosition(inFile->at.line, 0);
    editor->ensureLineVisible(inFile->at.line);
    editor->setFocus();
    return true;
}

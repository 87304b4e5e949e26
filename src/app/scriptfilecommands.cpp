/*
 * Carries out the File menu commands on the document in front of ScriptDocuments: New, Load, Save,
 * Save As, opening files in tabs, closing tabs, restoring the files open at the last close, and
 * offering recovery copies. Every command that could drop unsaved text first asks through a
 * warning whose default answer keeps the work. Errors go to message boxes, notes to the status
 * bar. After a command, the scriptReplaced and titleChanged callbacks let the window follow.
 */
#include "scriptfilecommands.h"

#include "myscintilla.h"
#include "recoveryfile.h"
#include "requiredmodule.h"
#include "scriptdocuments.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QStatusBar>
#include <QStringList>

#include <utility>

namespace {

const char *const ScriptFilter = "Lua script (*.lua)";
const char *const ScriptSuffix = "lua";

} // namespace

ScriptFileCommands::ScriptFileCommands(QWidget *window, ScriptDocuments *documents, const UserDialogs *dialogs,
                                       QStatusBar *status, std::function<void()> scriptReplaced,
                                       std::function<void()> titleChanged)
    : window(window)
    , documents(documents)
    , dialogs(dialogs)
    , status(status)
    , scriptReplaced(std::move(scriptReplaced))
    , titleChanged(std::move(titleChanged))
{
}

void ScriptFileCommands::showError(const QString &text, const QString &details)
{
    dialogs->showMessage(window, {QMessageBox::Critical, QStringLiteral("ERROR"), text, QMessageBox::Ok, details});
}

ScriptDocument &ScriptFileCommands::document() const
{
    return documents->current();
}

bool ScriptFileCommands::askToDiscard(const QString &question)
{
    const QMessageBox::StandardButton answer = dialogs->showMessage(
        window, {QMessageBox::Warning, QStringLiteral("Warning"), question, QMessageBox::Yes | QMessageBox::No,
                 QString(),
                 // A reflexive Enter must keep the work.
                 QMessageBox::No});
    return answer == QMessageBox::Yes;
}

bool ScriptFileCommands::confirmDiscardChanges()
{
    // Only the document in front is checked; the others keep their text anyway.
    return !document().isModified() ||
           askToDiscard(QStringLiteral(
               "Source code was modified but not saved. Do you really want to continue and loose changes?"));
}

bool ScriptFileCommands::confirmDiscardAll()
{
    const QList<ScriptDocument *> modified = documents->modifiedDocuments();
    if (modified.isEmpty())
        return true;
    // With one tab, the shorter single-script question is asked instead of a list.
    if (documents->count() == 1)
        return confirmDiscardChanges();
    QStringList names;
    for (const ScriptDocument *each : modified)
        names.append(each->filePath().isEmpty() ? QStringLiteral("an untitled script")
                                                : QDir::toNativeSeparators(each->filePath()));
    return askToDiscard(QStringLiteral("These scripts were modified but not saved:\n\n%1\n\n"
                                       "Do you really want to close them and lose the changes?")
                            .arg(names.join(QLatin1Char('\n'))));
}

QString ScriptFileCommands::chooseScriptFile(const QString &caption, FileDialogRequest::Purpose purpose)
{
    // The dialog starts from the front document's file, so it opens where that script is.
    return dialogs->chooseFile(window, {caption, QLatin1String(ScriptFilter), QLatin1String(ScriptSuffix), purpose,
                                        document().filePath()});
}

void ScriptFileCommands::newScript()
{
    if (!confirmDiscardChanges())
        return;
    document().clear();
    scriptReplaced();
    titleChanged();
}

void ScriptFileCommands::loadChosenFile()
{
    if (confirmDiscardChanges())
        load(chooseScriptFile(QStringLiteral("Load file"), FileDialogRequest::Open));
}

void ScriptFileCommands::openRecentFile(QObject *entry)
{
    auto *action = qobject_cast<QAction *>(entry);
    // The menu entry's data holds the path; an entry without one loads nothing, after the
    // question.
    if (confirmDiscardChanges() && action != nullptr && !action->data().toString().isEmpty())
        load(action->data().toString());
}

bool ScriptFileCommands::load(const QString &path)
{
    // An empty path means the chooser was cancelled: no error is shown, nothing loads, and the
    // result is false, but the title is still refreshed.
    const QString failure = path.isEmpty() ? QString() : document().load(path);
    if (!failure.isEmpty())
        showError(failure);
    const bool loaded = !path.isEmpty() && failure.isEmpty();
    if (loaded)
        scriptReplaced();
    titleChanged();
    return loaded;
}

void ScriptFileCommands::save(const QString &path)
{
    // An empty path means no save is attempted.
    const ScriptDocument::SaveResult saved = path.isEmpty() ? ScriptDocument::SaveResult() : document().save(path);
    if (!saved.failure.isEmpty())
        showError(QStringLiteral("can not save file"), saved.failure);
    else if (saved.becameUtf8)
        // The characters typed are kept; the file's form changes, and the user is told.
        status->showMessage(QStringLiteral("%1 holds characters that 8-bit text can not hold; "
                                           "it was saved as UTF-8")
                                .arg(QDir::toNativeSeparators(path)));
    titleChanged();
}

void ScriptFileCommands::saveToItsFile()
{
    if (document().filePath().isEmpty())
        saveAs();
    else
        save(document().filePath());
}

void ScriptFileCommands::saveAs()
{
    const QString path = chooseScriptFile(QStringLiteral("Save file"), FileDialogRequest::Save);
    if (!path.isEmpty())
        save(path);
}

ScriptDocument &ScriptFileCommands::freshDocument()
{
    const ScriptDocument &inFront = document();
    // A front document with no file, no text and no changes is reused, so the first opened file
    // does not leave an empty tab behind it.
    if (inFront.filePath().isEmpty() && !inFront.isModified() && inFront.text().isEmpty())
        return documents->current();
    documents->setCurrent(documents->add());
    return documents->current();
}

ScriptDocument &ScriptFileCommands::documentFor(const QString &file)
{
    const int open = documents->indexOfFile(file);
    // An open file is brought forward rather than opened a second time.
    if (open < 0)
        return freshDocument();
    documents->setCurrent(open);
    return documents->current();
}

bool ScriptFileCommands::openInTab(const QString &path)
{
    if (path.isEmpty())
        return false;
    const int open = documents->indexOfFile(path);
    if (open >= 0) {
        documents->setCurrent(open);
        titleChanged();
        return true;
    }
    const int before = documents->currentIndex();
    const int countBefore = documents->count();
    // freshDocument may have added a tab; countBefore tells whether it did.
    const QString failure = freshDocument().load(path);
    if (!failure.isEmpty()) {
        // On failure, a tab added just for this file is removed and the previous front returns; a
        // reused empty document stays as it was.
        if (documents->count() > countBefore) {
            documents->remove(documents->currentIndex());
            documents->setCurrent(before);
        }
        showError(failure);
    }
    titleChanged();
    return failure.isEmpty();
}

void ScriptFileCommands::openChosenFileInTab()
{
    openInTab(chooseScriptFile(QStringLiteral("Open in new tab"), FileDialogRequest::Open));
}

void ScriptFileCommands::openRequiredModule(const QString &lineText, int column)
{
    const QString name = requiredModuleAt(lineText, column);
    if (name.isEmpty()) {
        status->showMessage(QStringLiteral("no require \"name\" at the caret"));
        return;
    }
    // Where the run looks first: beside the script, or in the current folder.
    const QString &script = document().filePath();
    // Example: for "/work/main.lua" the module is looked for in "/work".
    const QString folder = script.isEmpty() ? QDir::currentPath() : QFileInfo(script).absolutePath();
    const QString file = moduleFileIn(folder, name);
    if (file.isEmpty())
        status->showMessage(QStringLiteral("no file for module \"%1\" in %2").arg(name, QDir::toNativeSeparators(folder)));
    else
        openInTab(file);
}

void ScriptFileCommands::restoreOpenFiles(const QStringList &openFiles, const QString &front)
{
    // Fewer than two files: the single document loads the front file, as a one-script window does.
    if (openFiles.size() < 2) {
        if (!front.isEmpty())
            load(front);
        return;
    }
    for (const QString &file : openFiles)
        if (QFileInfo(file).isFile())
            openInTab(file);
    // If the front file did not open, indexOfFile gives -1, which setCurrent ignores.
    documents->setCurrent(documents->indexOfFile(front));
    titleChanged();
}

void ScriptFileCommands::closeDocument(int index)
{
    if (index < 0 || index >= documents->count())
        return;
    // Brought forward first, so the unsaved-changes question is about the tab being closed.
    documents->setCurrent(index);
    if (documents->count() == 1) {
        // The last tab is cleared instead of removed, since ScriptDocuments always keeps one.
        newScript();
        return;
    }
    if (!confirmDiscardChanges())
        return;
    documents->remove(index);
    titleChanged();
}

void ScriptFileCommands::offerRecovery()
{
    for (const RecoveryFile::Orphan &orphan : RecoveryFile::orphans(document().recovery().copyFolder())) {
        const QString name = orphan.contents.originalPath.isEmpty()
            ? QStringLiteral("a script that was never saved")
            : QDir::toNativeSeparators(orphan.contents.originalPath);
        MessageRequest question{QMessageBox::Question, QStringLiteral("Recover unsaved script"),
                                QStringLiteral("Orvelle ended without saving the changes to %1. Restore the "
                                               "unsaved script?").arg(name),
                                QMessageBox::Yes | QMessageBox::Discard, QString(), QMessageBox::Yes};
        // Yes is shown as Restore; Discard keeps its own label.
        question.buttonTexts = {{QMessageBox::Yes, QStringLiteral("Restore")}};
        const bool restore = dialogs->showMessage(window, question) == QMessageBox::Yes;
        // The copy goes to the tab of its original file if one is open, otherwise into a fresh or
        // reused document.
        if (restore)
            documentFor(orphan.contents.originalPath).adoptRecoveredCopy(orphan.contents);
        // Removed whether restored or declined, so a copy is offered only once.
        RecoveryFile::removeOrphan(orphan);
    }
    titleChanged();
}

// New, Load, Save, Save As and the Recent files menu.

#include "windowmain.h"

#include "luathread.h"
#include "myscintilla.h"
#include "recentfiles.h"
#include "recoveryfile.h"
#include "scriptfile.h"

#include <QAction>
#include <QDir>
#include <QMenu>

namespace {

// The filter and default suffix that chooseScriptFile gives to every script file dialog.
const char *const ScriptFilter = "Lua script (*.lua)";
const char *const ScriptSuffix = "lua";

} // namespace

// Every error goes out as a critical box with only an OK button, with details passed along as
// given (empty unless the caller supplies them).
void WindowMain::showError(const QString &text, const QString &details)
{
    dialogs.showMessage(this, {QMessageBox::Critical, QStringLiteral("ERROR"), text, QMessageBox::Ok, details});
}

// Returns true at once when nothing is unsaved, so the user is asked only when work would be lost.
// Otherwise it returns true only for an explicit Yes.
bool WindowMain::confirmDiscardChanges()
{
    if (!ui.scintilla->isModified())
        return true;
    const QMessageBox::StandardButton answer = dialogs.showMessage(
        this, {QMessageBox::Warning, QStringLiteral("Warning"),
               QStringLiteral("Source code was modified but not saved. Do you really want to continue and loose changes?"),
               QMessageBox::Yes | QMessageBox::No, QString(),
               // A reflexive Enter must keep the work.
               QMessageBox::No});
    return answer == QMessageBox::Yes;
}

// The current file path goes with each request, whether opening or saving.
QString WindowMain::chooseScriptFile(const QString &caption, FileDialogRequest::Purpose purpose)
{
    return dialogs.chooseFile(this, {caption, QLatin1String(ScriptFilter), QLatin1String(ScriptSuffix),
                                     purpose, currentFile});
}

// The old text's breakpoints are cleared in the script thread, and the encoding goes back to a
// default Encoding. The modified flag is reset after clear(), because clearing counts as an edit.
void WindowMain::on_actionNew_triggered()
{
    if (!confirmDiscardChanges())
        return;
    ui.scintilla->clear();
    ui.scintilla->setModified(false);
    luaThread->ClearBreakpoints();
    currentFile.clear();
    currentEncoding = ScriptFile::Encoding();
    updateWindowTitle();
}

void WindowMain::on_actionLoad_triggered()
{
    if (!confirmDiscardChanges())
        return;
    const QString path = chooseScriptFile(QStringLiteral("Load file"), FileDialogRequest::Open);
    if (!path.isEmpty())
        loadFile(path);
}

// With no file yet, Save behaves as Save As and asks for a path.
void WindowMain::on_actionSave_triggered()
{
    if (currentFile.isEmpty())
        on_actionSave_As_triggered();
    else
        saveFile(currentFile);
}

// Nothing is dropped, so there is nothing to confirm.
void WindowMain::on_actionSave_As_triggered()
{
    const QString path = chooseScriptFile(QStringLiteral("Save file"), FileDialogRequest::Save);
    if (!path.isEmpty())
        saveFile(path);
}

// Offers the orphaned recovery copies one at a time. Each declined copy is deleted and the next is
// offered. The first one restored ends the loop, so later copies stay on disk. For example, with
// three copies, declining the first and restoring the second deletes the first, restores the
// second and leaves the third untouched.
void WindowMain::offerRecovery()
{
    for (const RecoveryFile::Orphan &orphan : RecoveryFile::orphans(recovery->copyFolder())) {
        const QString name = orphan.contents.originalPath.isEmpty()
            ? QStringLiteral("a script that was never saved")
            : QDir::toNativeSeparators(orphan.contents.originalPath);
        MessageRequest question{QMessageBox::Question, QStringLiteral("Recover unsaved script"),
                                QStringLiteral("Orvelle ended without saving the changes to %1. Restore the "
                                               "unsaved script?").arg(name),
                                QMessageBox::Yes | QMessageBox::Discard, QString(), QMessageBox::Yes};
        question.buttonTexts = {{QMessageBox::Yes, QStringLiteral("Restore")}};
        if (dialogs.showMessage(this, question) != QMessageBox::Yes) {
            RecoveryFile::removeOrphan(orphan);
            continue;
        }
        // The encoding the bytes decode with is kept, so a later save writes the text back in the
        // same form.
        const ScriptFile::Decoded copy = ScriptFile::textFromBytes(orphan.contents.text);
        ui.scintilla->setText(copy.text);
        currentEncoding = copy.encoding;
        currentFile = orphan.contents.originalPath;
        // The restored text matches no file on disk, so it stays modified. A copy with no original
        // path leaves currentFile empty, and Save then asks for a path.
        ui.scintilla->setModified(true);
        updateWindowTitle();
        // The text is this window's unsaved work now, kept by its own copy.
        recovery->writeNow();
        RecoveryFile::removeOrphan(orphan);
        return;
    }
}

// On an empty path or a failed read, the editor text is left as it was, only the title is
// refreshed, and the result is false. On success, the old breakpoints are cleared and adoptFile
// marks the text unmodified and records the path.
bool WindowMain::loadFile(const QString &path)
{
    if (path.isEmpty()) {
        updateWindowTitle();
        return false;
    }
    const ScriptFile::ReadResult script = ScriptFile::read(path);
    if (!script.ok) {
        showError(script.error);
        updateWindowTitle();
        return false;
    }
    ui.scintilla->setText(script.text);
    currentEncoding = script.encoding;
    luaThread->ClearBreakpoints();
    adoptFile(path);
    return true;
}

// On an empty path or a failed write, the editor stays modified and the current file is unchanged.
// Only a successful write reaches adoptFile.
void WindowMain::saveFile(const QString &path)
{
    if (path.isEmpty()) {
        updateWindowTitle();
        return;
    }
    const QString text = ui.scintilla->text();
    // encodingFor may change the current encoding when the text needs it; the status message below
    // reports that case as saving as UTF-8.
    const ScriptFile::Encoding encoding = ScriptFile::encodingFor(text, currentEncoding);
    const QString failure = ScriptFile::write(path, text, encoding);
    if (!failure.isEmpty()) {
        showError(QStringLiteral("can not save file"), failure);
        updateWindowTitle();
        return;
    }
    if (encoding != currentEncoding) {
        // The characters typed are kept; the file's form changes, and the user is told.
        ui.statusBar->showMessage(QStringLiteral("%1 holds characters that 8-bit text can not hold; "
                                                 "it was saved as UTF-8")
                                      .arg(QDir::toNativeSeparators(path)));
        currentEncoding = encoding;
    }
    adoptFile(path);
}

// The bytes the debugger panel fetches, encoded with the current encoding; unlike saveFile, this
// does not apply encodingFor.
QByteArray WindowMain::scriptBytes() const
{
    return ScriptFile::bytesFromText(ui.scintilla->text(), currentEncoding);
}

// The editor text and the file at path are the same now.
void WindowMain::adoptFile(const QString &path)
{
    ui.scintilla->setModified(false);
    currentFile = path;
    addRecentFile(path);
    updateWindowTitle();
}

void WindowMain::addRecentFile(const QString &path)
{
    recordRecentFile(recentFiles, path);
    rebuildRecentFilesMenu();
}

// Empties the menu, then adds one entry per recent path, in reverse order of the list, so the last
// path in the list comes first in the menu.
void WindowMain::rebuildRecentFilesMenu()
{
    // Later, not now: the entry that triggered a load is still sending its signal.
    for (QAction *entry : ui.menuRecent_files->actions()) {
        ui.menuRecent_files->removeAction(entry);
        entry->deleteLater();
    }
    for (auto path = recentFiles.crbegin(); path != recentFiles.crend(); ++path) {
        // A lone "&" would mark a shortcut letter instead of showing.
        QAction *entry = ui.menuRecent_files->addAction(QString(*path).replace(QLatin1Char('&'), QLatin1String("&&")));
        // The unescaped path is kept in the entry's data, because the text has each & doubled.
        entry->setData(*path);
        connect(entry, &QAction::triggered, this, &WindowMain::slotOpenRecentFile);
    }
}

void WindowMain::slotOpenRecentFile()
{
    if (!confirmDiscardChanges())
        return;
    // The cast gives null when the slot was not called by an action's signal; nothing is loaded
    // then.
    auto *entry = qobject_cast<QAction *>(sender());
    if (!entry)
        return;
    const QString path = entry->data().toString();
    if (!path.isEmpty())
        loadFile(path);
}

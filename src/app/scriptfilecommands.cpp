#include "scriptfilecommands.h"

#include "myscintilla.h"
#include "recoveryfile.h"
#include "scriptdocument.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QStatusBar>

#include <utility>

namespace {

const char *const ScriptFilter = "Lua script (*.lua)";
const char *const ScriptSuffix = "lua";

} // namespace

ScriptFileCommands::ScriptFileCommands(QWidget *window, ScriptDocument *document, const UserDialogs *dialogs,
                                       QStatusBar *status, std::function<void()> scriptReplaced,
                                       std::function<void()> titleChanged)
    : window(window)
    , document(document)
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

bool ScriptFileCommands::confirmDiscardChanges()
{
    if (!document->isModified())
        return true;
    const QMessageBox::StandardButton answer = dialogs->showMessage(
        window, {QMessageBox::Warning, QStringLiteral("Warning"),
                 QStringLiteral("Source code was modified but not saved. Do you really want to continue and loose changes?"),
                 QMessageBox::Yes | QMessageBox::No, QString(),
                 // A reflexive Enter must keep the work.
                 QMessageBox::No});
    return answer == QMessageBox::Yes;
}

QString ScriptFileCommands::chooseScriptFile(const QString &caption, FileDialogRequest::Purpose purpose)
{
    return dialogs->chooseFile(window, {caption, QLatin1String(ScriptFilter), QLatin1String(ScriptSuffix), purpose,
                                        document->filePath()});
}

void ScriptFileCommands::newScript()
{
    if (!confirmDiscardChanges())
        return;
    document->clear();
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
    if (confirmDiscardChanges() && action != nullptr && !action->data().toString().isEmpty())
        load(action->data().toString());
}

bool ScriptFileCommands::load(const QString &path)
{
    const QString failure = path.isEmpty() ? QString() : document->load(path);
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
    const ScriptDocument::SaveResult saved = path.isEmpty() ? ScriptDocument::SaveResult() : document->save(path);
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
    if (document->filePath().isEmpty())
        saveAs();
    else
        save(document->filePath());
}

void ScriptFileCommands::saveAs()
{
    const QString path = chooseScriptFile(QStringLiteral("Save file"), FileDialogRequest::Save);
    if (!path.isEmpty())
        save(path);
}

void ScriptFileCommands::offerRecovery()
{
    for (const RecoveryFile::Orphan &orphan : RecoveryFile::orphans(document->recovery().copyFolder())) {
        const QString name = orphan.contents.originalPath.isEmpty()
            ? QStringLiteral("a script that was never saved")
            : QDir::toNativeSeparators(orphan.contents.originalPath);
        MessageRequest question{QMessageBox::Question, QStringLiteral("Recover unsaved script"),
                                QStringLiteral("Orvelle ended without saving the changes to %1. Restore the "
                                               "unsaved script?").arg(name),
                                QMessageBox::Yes | QMessageBox::Discard, QString(), QMessageBox::Yes};
        question.buttonTexts = {{QMessageBox::Yes, QStringLiteral("Restore")}};
        const bool restore = dialogs->showMessage(window, question) == QMessageBox::Yes;
        if (restore)
            document->adoptRecoveredCopy(orphan.contents);
        RecoveryFile::removeOrphan(orphan);
        if (restore) {
            titleChanged();
            return;
        }
    }
}

void ScriptFileCommands::openAt(const QString &path, int line)
{
    const bool isOpen = !document->filePath().isEmpty() && QFileInfo(document->filePath()) == QFileInfo(path);
    // The editor is read-only while a script runs: the text is the script's.
    if (!isOpen && document->editor()->isReadOnly()) {
        status->showMessage(QStringLiteral("%1 can be opened once the script has stopped")
                                .arg(QDir::toNativeSeparators(path)));
        return;
    }
    if (!isOpen && !(confirmDiscardChanges() && load(path)))
        return;
    document->editor()->showLine(line - 1);
    window->activateWindow();
    document->editor()->setFocus();
}

#pragma once

#include "userdialogs.h"

#include <QString>
#include <QStringList>

#include <functional>

class QObject;
class QStatusBar;
class QWidget;
class ScriptDocument;
class ScriptDocuments;

// The File menu's side of the scripts: asking before unsaved text goes, choosing
// files, loading and saving with their failures shown, opening and closing tabs, and
// offering the unsaved text of a window that did not end normally. The commands act
// on the document in front unless they name another. GUI thread only.
class ScriptFileCommands
{
public:
    // `scriptReplaced` runs when New or a load put another script in the editor;
    // `titleChanged` after every command that may change the file or its state.
    ScriptFileCommands(QWidget *window, ScriptDocuments *documents, const UserDialogs *dialogs, QStatusBar *status,
                       std::function<void()> scriptReplaced, std::function<void()> titleChanged);

    // True when the text is saved or the user lets it go.
    bool confirmDiscardChanges();
    // The window closes: true when no document is modified or the user lets every
    // modified one go, asked once with their names.
    bool confirmDiscardAll();
    void newScript();
    void loadChosenFile();
    // The entry of the Recent files menu that was triggered.
    void openRecentFile(QObject *entry);
    // Failures are shown in a message box; the return says whether the file is open.
    bool load(const QString &path);
    void save(const QString &path);
    // Save As for a script that has no file yet.
    void saveToItsFile();
    // Nothing is dropped, so there is nothing to confirm.
    void saveAs();
    // The file in a tab of its own, in front: the tab that has it already, or the
    // document in front when that is an untouched new script. False, with the failure
    // shown, when it can not be read.
    bool openInTab(const QString &path);
    void openChosenFileInTab();
    // The file a `require "name"` at `column` of `lineText` loads, in its tab; the
    // status line says why when there is no such name or file.
    void openRequiredModule(const QString &lineText, int column);
    // The files of the last session: one loaded as ever; several, each that is still
    // there in its tab, in their order, with `front` in front.
    void restoreOpenFiles(const QStringList &openFiles, const QString &front);
    // Through the unsaved-changes question; the last document is emptied instead.
    void closeDocument(int index);
    // Each orphan copy the user restores becomes the text of the tab that has its file,
    // or of a tab of its own; those declined are removed.
    void offerRecovery();
    void showError(const QString &text, const QString &details = QString());

private:
    QString chooseScriptFile(const QString &caption, FileDialogRequest::Purpose purpose);
    bool askToDiscard(const QString &question);
    ScriptDocument &document() const;
    // The document in front when it is an untouched new script, else a new tab in front.
    ScriptDocument &freshDocument();
    // In front: the document of `file`, or a fresh one when none has it.
    ScriptDocument &documentFor(const QString &file);

    QWidget *const window;
    ScriptDocuments *const documents;
    const UserDialogs *const dialogs;
    QStatusBar *const status;
    const std::function<void()> scriptReplaced;
    const std::function<void()> titleChanged;
};

#pragma once

#include "userdialogs.h"

#include <QString>

#include <functional>

class QObject;
class QStatusBar;
class QWidget;
class ScriptDocument;

// The File menu's side of a script: asking before unsaved text goes, choosing files,
// loading and saving with their failures shown, and offering the unsaved text of a
// window that did not end normally. GUI thread only.
class ScriptFileCommands
{
public:
    // `scriptReplaced` runs when New or a load put another script in the editor;
    // `titleChanged` after every command that may change the file or its state.
    ScriptFileCommands(QWidget *window, ScriptDocument *document, const UserDialogs *dialogs, QStatusBar *status,
                       std::function<void()> scriptReplaced, std::function<void()> titleChanged);

    // True when the text is saved or the user lets it go.
    bool confirmDiscardChanges();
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
    // The first orphan copy the user restores becomes the document's text; those
    // declined are removed.
    void offerRecovery();
    void showError(const QString &text, const QString &details = QString());
    // A place Find in files lists: the line, counted from 1, of the file at `path`.
    // Another file than the script's is loaded as Load loads it, after the question
    // about unsaved changes; not while a script runs.
    void openAt(const QString &path, int line);

private:
    QString chooseScriptFile(const QString &caption, FileDialogRequest::Purpose purpose);

    QWidget *const window;
    ScriptDocument *const document;
    const UserDialogs *const dialogs;
    QStatusBar *const status;
    const std::function<void()> scriptReplaced;
    const std::function<void()> titleChanged;
};

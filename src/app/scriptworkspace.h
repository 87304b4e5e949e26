#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class DebuggerPanel;
class DocumentBreakpoints;
class DocumentPlaces;
class LuaThread;
class MyScintilla;
class QAction;
class QConsoleWidget;
class QStatusBar;
class QTabBar;
class QWidget;
class ScriptDocument;
class ScriptDocuments;
class ScriptFileCommands;
struct UserDialogs;
struct WindowMainForm;

// The window's scripts: their documents in the tabs above the editor, the file
// commands, the breakpoints of each document and the places of a run shown in them,
// wired to the window's widgets. GUI thread only.
class ScriptWorkspace : public QObject
{
    Q_OBJECT

public:
    struct Reactions
    {
        std::function<void()> scriptReplaced; // New or a load in the document in front
        std::function<void()> titleChanged;
        std::function<void(const QString &)> fileAdopted; // loaded or saved: a recent file
    };
    // Of the form: the editor, the tab row, the console, the status bar, Close tab (a
    // run disables it; the tabs' close buttons follow it) and Find in files.
    ScriptWorkspace(const WindowMainForm &form, QWidget *window, const UserDialogs *dialogs, LuaThread *thread,
                    const Reactions &reactions);
    ~ScriptWorkspace() override;

    // The debugger shows halts in the documents and its margin their breakpoints.
    void attach(DebuggerPanel *debugger);

    ScriptDocuments &documents() const { return *scripts; }
    ScriptDocument &current() const;
    ScriptFileCommands &files() const { return *fileCommands; }

    // Run starts with the document in front.
    void runStarts();
    // The run ended; a failure is marked where it happened.
    void runEnded();
    // F12: the file the require under the caret loads.
    void openRequiredModuleAtCaret();
    // The window goes: unsaved text is kept for the next start, or let go.
    void closeAll(bool keepUnsavedText);

private:
    const WindowMainForm &ui;
    QWidget *const window;
    LuaThread *const thread;
    // Declared in the order they are made; they go in the reverse, the documents last,
    // and all of them before the editor and the tab row they use.
    std::unique_ptr<ScriptDocuments> scripts;
    std::unique_ptr<ScriptFileCommands> fileCommands;
    std::unique_ptr<DocumentPlaces> places;
    std::unique_ptr<DocumentBreakpoints> breakpoints;
};

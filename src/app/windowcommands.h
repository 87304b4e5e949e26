#pragma once

#include <Qt>

class LibraryReference;
class LuaCompletion;
class LuaThread;
class MyScintilla;
class QWidget;
class ResultViews;
class WindowFunctionHelp;
struct UserDialogs;

// Commands of the main window that need nothing of it but what they are given.

// Indent and unindent go through the editor's own Tab handling, which works on whole
// selected lines because tab-indents is on.
void pressKeyIn(QWidget *editor, Qt::Key key);
// The clipboard entries act on whichever text has the keyboard: the editor, the
// console or a field of a dialog; each has slots of these names.
void invokeOnFocusedText(const char *slot);
void goToLine(MyScintilla *editor, const UserDialogs &dialogs, QWidget *parent);
// A window that is already open stays where it is and comes to the front.
void showWindow(QWidget *window);
// The help entry of the function under the editor's caret when the editor has the
// keyboard and the name has one; the start page otherwise.
void showContextHelp(WindowFunctionHelp &help, MyScintilla *editor, const LuaCompletion &completion,
                     const LibraryReference &reference);
void askMemoryLimit(LuaThread *thread, const UserDialogs &dialogs, QWidget *parent);
// Asks a running script to stop and waits for it at most that long.
void stopScript(LuaThread &thread, unsigned long waitMilliseconds);

// The save commands of the result views' menus.
enum class ViewSave { TableData, GraphicImage, VectorImage, VectorSvg };
void saveView(ViewSave which, ResultViews &views, const UserDialogs &dialogs, QWidget *parent);

#pragma once

#include <QStringList>

struct WindowMainForm;
class QMainWindow;

// Creates every action of the main window as a child of the window, in table order,
// with its object name, check state and icon. Texts come later with the other texts.
void createActions(WindowMainForm &form, QMainWindow *window);

// Texts, shortcuts and tool tips of all actions.
void assignActionTexts(WindowMainForm &form);

// The texts that show the editor's own keys of indent, unindent, undo and redo in the
// menu's shortcut column; no shortcut is registered, the keys reach the editor directly.
void assignEditorKeyTexts(WindowMainForm &form);

// The icon files the actions name, as the "icons" search prefix finds them.
QStringList actionIconFiles();

#pragma once

#include <QList>
#include <QKeySequence>

class QsciScintilla;

// Unbinds the editor's own commands from these keys, so that while the editor has
// focus they reach the window's shortcuts instead (the editor claims every key it
// has a command for). Its other bindings stay.
void releaseEditorKeys(QsciScintilla *editor, const QList<QKeySequence> &keys);

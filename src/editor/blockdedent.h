#pragma once

class QsciScintilla;

// Moves a line that begins with end, else, elseif or until back to the level of its
// block as the keyword is typed (or when Enter follows it), the way the line before it
// shows that level: the same indentation after a line that opens a block (then, do,
// else, repeat, a function head), one step less after any other. A line is never
// indented further, and a keyword that grows into a longer name (ending) gets its
// indentation back. Enter after a line that opens a block, or a table constructor
// left open with "{", indents the new line one step. Works while the editor's
// auto-indent is on.
void dedentClosingKeywords(QsciScintilla *editor);

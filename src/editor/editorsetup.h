#pragma once

#include <QColor>

class QFont;
class QsciLexerLua;
class QsciScintilla;

// The margin that holds the breakpoint and current-line markers.
constexpr int MarkerMargin = 1;

// The marker numbers handed out while the editor is set up.
struct EditorMarkers
{
    int breakpoint = -1;
    int currentLine = -1;
    // The background of the halted line: its own colour, so that the caret line,
    // which stays where the user puts it, never passes for a halt.
    int haltedLine = -1;
    // The background of the line of the call stack frame the user selected.
    int frameLine = -1;
    // Beside the breakpoint marker, on a breakpoint with a condition, a hit count or
    // a log message.
    int breakpointSettings = -1;
};

// Colours of a light palette that the debugger switches away from and back to
// (editorColours has the set of each palette).
inline QColor editorCaretLineColor() { return QColor(0xf1, 0xf1, 0xf1); }
inline QColor breakpointFillColor() { return QColor(Qt::white); }
inline QColor haltedLineColor() { return QColor(0xFF, 0xA0, 0xA0); }
inline QColor frameLineColor() { return QColor(0xC8, 0xE0, 0xFF); }
inline QColor breakpointSettingsColor() { return QColor(0xFF, 0xA5, 0x00); }

// Fonts, Lua colouring, folding, indentation, the edge line, margins and markers,
// coloured for the editor's palette and again at each change of it. The lexer stays
// owned by the caller and must outlive its use by the editor.
EditorMarkers configureEditor(QsciScintilla *editor, QsciLexerLua *lexer, const QFont &font);

// A new document the editor shows gets configureEditor's lexer and indentation, which
// Scintilla keeps per document.
void prepareNewDocument(QsciScintilla *editor);

// Brace matching and the caret line; applied once the margins are wired up. Their
// colours are configureEditor's.
void configureEditorHighlights(QsciScintilla *editor);

#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QsciScintilla;
class QWidget;

// Where the find dialogs go, so that they hide neither the caret nor the match they
// found. Plain geometry in global (screen) coordinates, apart from the editor.
namespace findplacement {

// The top left corner for a dialog of `dialog` size: beside the window if the screen
// has room there, else inside the text area at its right edge, at the top or the
// bottom, whichever leaves the caret free; on the screen in every case.
QPoint besideText(QSize dialog, const QRect &windowFrame, const QRect &textArea, const QRect &caret,
                  const QRect &screen);

// How many lines to scroll the text (positive: towards its end) so that a match the
// dialog covers shows in the larger free part of the text area; 0 when the dialog
// does not cover it or no part has room for a line. All rectangles in one coordinate
// system.
int linesToUncover(const QRect &match, const QRect &textArea, const QRect &dialog, int lineHeight);

// The text from `start` to `end` on their first line, in global coordinates; the caret
// when they are equal.
QRect textRect(const QsciScintilla &editor, long start, long end);
// The editor's text area in global coordinates.
QRect textArea(const QsciScintilla &editor);

// Puts a dialog of `editor`'s window beside the text; see besideText.
void placeBesideText(QWidget &dialog, const QsciScintilla &editor);
// Scrolls the editor so that the selection is not under `dialog`.
void uncoverSelection(QsciScintilla &editor, const QWidget &dialog);

} // namespace findplacement

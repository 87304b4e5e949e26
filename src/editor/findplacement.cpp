/*
 * Decides where the find dialogs go and how far to scroll the text under them. The pure geometry
 * functions take only rectangles, while the others read them from a QsciScintilla through
 * Scintilla messages and map viewport coordinates to global ones. placeBesideText and
 * uncoverSelection bring the two together: they collect the caret or selection rectangle, the text
 * area and the screen, then move the dialog or scroll the editor by the computed number of lines.
 */
#include "findplacement.h"

#include <Qsci/qsciscintilla.h>

#include <QList>
#include <QScreen>
#include <QWidget>

namespace findplacement {

namespace {

constexpr int Gap = 8;

// Moved onto the screen, as far as it fits at all.
QRect onScreen(QRect rect, const QRect &screen)
{
    // The right bound is applied first and the left one wins, so a rectangle wider than the screen
    // lines up with its left edge; with a screen spanning x 0 to 1919, a width of 300 and a left
    // of 1800, the left becomes 1620 (QRect's right is left + width - 1).
    rect.moveLeft(qMax(screen.left(), qMin(rect.left(), screen.right() - rect.width() + 1)));
    rect.moveTop(qMax(screen.top(), qMin(rect.top(), screen.bottom() - rect.height() + 1)));
    return rect;
}

} // namespace

QPoint besideText(QSize dialog, const QRect &windowFrame, const QRect &textArea, const QRect &caret,
                  const QRect &screen)
{
    // Puts the dialog's right edge Gap pixels inside the text area's right edge.
    const int insideLeft = textArea.right() - dialog.width() - Gap;
    const QList<QRect> candidates = {
        QRect(QPoint(windowFrame.right() + 1 + Gap, textArea.top()), dialog),
        QRect(QPoint(windowFrame.left() - Gap - dialog.width(), textArea.top()), dialog),
        QRect(QPoint(insideLeft, textArea.top() + Gap), dialog),
        QRect(QPoint(insideLeft, textArea.bottom() - dialog.height() - Gap), dialog),
    };
    // The candidates are tried in order (right of the window, left of it, top inside, bottom
    // inside); the first that lies wholly on the screen and clear of the caret wins.
    for (const QRect &candidate : candidates) {
        if (screen.contains(candidate) && !candidate.intersects(caret))
            return candidate.topLeft();
    }
    // When none fits, the top inside candidate is clamped onto the screen, even if it then covers
    // the caret.
    return onScreen(candidates.at(2), screen).topLeft();
}

int linesToUncover(const QRect &match, const QRect &textArea, const QRect &dialog, int lineHeight)
{
    // Only the part of the dialog over the text area counts as cover.
    const QRect cover = dialog.intersected(textArea);
    if (lineHeight <= 0 || !cover.intersects(match))
        return 0;
    const int roomAbove = cover.top() - textArea.top();
    const int roomBelow = textArea.bottom() - cover.bottom();
    if (qMax(roomAbove, roomBelow) < lineHeight)
        return 0;
    // Text area 0 to 599 and cover 200 to 399 leave 200 pixels on each side, so above is chosen
    // and the target is 100; a match centred at 300 gives a shift of 200, which is 10 lines of 20
    // pixels towards the end.
    const int targetCentre = roomAbove >= roomBelow ? textArea.top() + roomAbove / 2
                                                    : cover.bottom() + 1 + roomBelow / 2;
    const int shift = match.center().y() - targetCentre;
    // Whole lines, rounded away from zero, so the match ends up clear of the cover.
    return shift >= 0 ? (shift + lineHeight - 1) / lineHeight : -((-shift + lineHeight - 1) / lineHeight);
}

QRect textRect(const QsciScintilla &editor, long start, long end)
{
    const QsciScintilla &scintilla = editor;
    // A position's horizontal offset in viewport pixels.
    const auto x = [&](long position) {
        return int(scintilla.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0UL, position));
    };
    const int top = int(scintilla.SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, start));
    const long line = scintilla.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, start);
    const int height = int(scintilla.SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, line));
    const long lineEnd = scintilla.SendScintilla(QsciScintillaBase::SCI_GETLINEENDPOSITION, line);
    const int right = x(qMin(end, lineEnd));
    // A width and height of at least 1 keep the rectangle of an empty span from being null, so the
    // intersects checks still see the caret.
    const QRect local(QPoint(x(start), top), QSize(qMax(1, right - x(start)), qMax(1, height)));
    return local.translated(editor.viewport()->mapToGlobal(QPoint(0, 0)));
}

QRect textArea(const QsciScintilla &editor)
{
    const QWidget *viewport = editor.viewport();
    return QRect(viewport->mapToGlobal(QPoint(0, 0)), viewport->size());
}

void placeBesideText(QWidget &dialog, const QsciScintilla &editor)
{
    const long caret = editor.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    const QScreen *screen = editor.screen();
    const QRect available = screen != nullptr ? screen->availableGeometry() : QRect();
    // The frame is not known before the first show; the client size stands in for it.
    const QSize size = dialog.frameGeometry().size().expandedTo(dialog.sizeHint());
    // The candidates are placed against the editor's top-level window frame, not against the
    // editor widget.
    dialog.move(besideText(size, editor.window()->frameGeometry(), textArea(editor),
                           textRect(editor, caret, caret), available));
}

void uncoverSelection(QsciScintilla &editor, const QWidget &dialog)
{
    const long start = editor.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
    const long end = editor.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
    const long line = editor.SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, start);
    // The height of the selection's first line is the unit that the scroll is counted in.
    const int lineHeight = int(editor.SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, line));
    const int lines = linesToUncover(textRect(editor, start, end), textArea(editor), dialog.frameGeometry(),
                                     lineHeight);
    // SCI_LINESCROLL scrolls by whole lines; a positive count moves the text towards its end.
    if (lines != 0)
        editor.SendScintilla(QsciScintillaBase::SCI_LINESCROLL, 0UL, long(lines));
}

} // namespace findplacement

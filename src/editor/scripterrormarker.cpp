/*
 * Marks an error line on the editor with two markers, a margin rectangle and a tinted line
 * background, and shows the error message as that line's tool tip. The marked line and message are
 * the state every method shares. show and showAt set them and add both markers, clear and any edit
 * remove them, and adopt takes them over when the editor switches documents. Marker colours follow
 * the editor's palette, and the tool tip comes from an event filter on the viewport.
 */
#include "scripterrormarker.h"

#include "editorcolours.h"
#include "errorlocation.h"
#include "myscintilla.h"

#include <QHelpEvent>
#include <QToolTip>

// markerDefine hands out marker numbers; both stay fixed for the marker's life and are the numbers
// the colour and markerAdd calls use.
ScriptErrorMarker::ScriptErrorMarker(MyScintilla *textEditor)
    : QObject(textEditor)
    , editor(textEditor)
    , marginMarker(textEditor->markerDefine(QsciScintilla::SmallRectangle))
    , lineMarker(textEditor->markerDefine(QsciScintilla::Background))
{
    showColours();
    // Recolours both markers whenever the editor's palette changes.
    connect(EditorPaletteWatch::of(editor), &EditorPaletteWatch::paletteChanged, this, &ScriptErrorMarker::showColours);
    editor->viewport()->installEventFilter(this);
    // Once the text changes, the line may no longer be the one that failed.
    connect(editor, &QsciScintilla::textChanged, this, &ScriptErrorMarker::clear);
}

void ScriptErrorMarker::showColours()
{
    const EditorColours &colours = editorColours(editor->palette());
    editor->setMarkerForegroundColor(colours.errorMarkOutline, marginMarker);
    editor->setMarkerBackgroundColor(colours.errorMark, marginMarker);
    editor->setMarkerBackgroundColor(colours.errorLine, lineMarker);
}

bool ScriptErrorMarker::show(const QString &errorMessage, bool scriptWasRun)
{
    // Cleared first, so a message naming no line leaves nothing marked.
    clear();
    const std::optional<ErrorLocation> location = locateErrorInScript(errorMessage, editor->text(), scriptWasRun);
    if (!location)
        return false;
    showAt(location->line, location->message);
    return true;
}

void ScriptErrorMarker::showAt(int markedLine, const QString &markedMessage)
{
    // One line is marked at a time: the previous mark goes before the new one is added.
    clear();
    line = markedLine;
    message = markedMessage;
    editor->markerAdd(line, marginMarker);
    editor->markerAdd(line, lineMarker);
    editor->showLine(line);
}

bool ScriptErrorMarker::goTo(const QString &errorMessage)
{
    // Unlike show, it marks nothing and always treats the script as run.
    const std::optional<ErrorLocation> location = locateErrorInScript(errorMessage, editor->text(), true);
    if (!location)
        return false;
    editor->showLine(location->line);
    editor->setFocus();
    return true;
}

void ScriptErrorMarker::clear()
{
    // With no line marked there is nothing to remove.
    if (line < 0)
        return;
    editor->markerDeleteAll(marginMarker);
    editor->markerDeleteAll(lineMarker);
    line = -1;
    message.clear();
}

void ScriptErrorMarker::adopt(const Mark &shown)
{
    line = shown.line;
    message = shown.message;
    // A document with a mark keeps its own markers; only one without a mark has its leftover
    // markers removed.
    if (line < 0) {
        editor->markerDeleteAll(marginMarker);
        editor->markerDeleteAll(lineMarker);
    }
}

bool ScriptErrorMarker::eventFilter(QObject *watched, QEvent *event)
{
    // Handles only tool tips, and only while a line is marked; everything else passes on.
    if (event->type() != QEvent::ToolTip || line < 0)
        return QObject::eventFilter(watched, event);
    const auto *help = static_cast<QHelpEvent *>(event);
    // The nearest position, so that the marker margin counts as part of its line.
    const long position = editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMPOINT,
                                                static_cast<unsigned long>(help->pos().x()), long(help->pos().y()));
    // Over any other line the tool tip is left to the editor.
    if (editor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, position) != line)
        return QObject::eventFilter(watched, event);
    QToolTip::showText(help->globalPos(), message, editor->viewport());
    // Consumed, so the editor shows no tool tip of its own over the marked line.
    return true;
}

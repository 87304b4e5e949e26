#include "myscintilla.h"

#include <QAbstractScrollArea>
#include <QWheelEvent>

namespace {

// The turn along the wheel's dominant axis: a tilt wheel or a sideways touchpad swipe
// counts like a vertical turn of the same size.
int wheelDelta(const QWheelEvent &event)
{
    const QPoint angle = event.angleDelta();
    return qAbs(angle.x()) > qAbs(angle.y()) ? angle.x() : angle.y();
}

} // namespace

MyScintilla::MyScintilla(QWidget *parent)
    : QsciScintilla(parent)
{
}

void MyScintilla::showLine(int line)
{
    setCursorPosition(line, 0);
    ensureLineVisible(line);
}

void MyScintilla::wheelEvent(QWheelEvent *event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        // Skip the component's own wheel handling: without Ctrl the text only scrolls.
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    // A turn that is not clearly away from the user (including a zero delta from some
    // touchpads) zooms out, so zooming never gets stuck at a large size.
    if (wheelDelta(*event) > 0)
        zoomIn();
    else
        zoomOut();
    event->accept();
}

// The component reads the dots of ".." as member separators with nothing before
// them and gives up; the word after the operator stands alone.
QStringList MyScintilla::apiContext(int pos, int &context_start, int &last_word_start)
{
    const QStringList context = QsciScintilla::apiContext(pos, context_start, last_word_start);
    if (!context.isEmpty())
        return context;
    const int start = int(SendScintilla(SCI_WORDSTARTPOSITION, pos, true));
    int before = start;
    while (before > 0 && (SendScintilla(SCI_GETCHARAT, before - 1) == ' ' || SendScintilla(SCI_GETCHARAT, before - 1) == '\t'))
        --before;
    if (before < 2 || SendScintilla(SCI_GETCHARAT, before - 1) != '.' || SendScintilla(SCI_GETCHARAT, before - 2) != '.')
        return context;
    context_start = last_word_start = start;
    return {text(start, pos)};
}

int MyScintilla::marginsWidth() const
{
    int width = 0;
    for (int margin = 0; margin < margins(); ++margin)
        width += marginWidth(margin);
    return width;
}

void MyScintilla::contextMenuEvent(QContextMenuEvent *event)
{
    if (event->reason() == QContextMenuEvent::Mouse && event->pos().x() < marginsWidth()) {
        event->accept();
        return;
    }
    QsciScintilla::contextMenuEvent(event);
}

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

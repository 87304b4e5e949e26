#include "myscintilla.h"

#include <QAbstractScrollArea>
#include <QWheelEvent>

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
    if (event->angleDelta().y() > 0)
        zoomIn();
    else
        zoomOut();
    event->accept();
}

#include "gfxview.h"

#include <QWheelEvent>

GfxView::GfxView(QWidget *parent)
    : QGraphicsView(parent)
{
}

void GfxView::wheelEvent(QWheelEvent *event)
{
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    const QPoint delta = event->angleDelta();
    const int steps = delta.y() != 0 ? delta.y() : delta.x();
    const double factor = steps > 0 ? ZoomStep : 1.0 / ZoomStep;
    scale(factor, factor);
    // Accepted and not passed on: the wheel never scrolls these views.
    event->accept();
}

#include "gfxview.h"

GfxView::GfxView(QWidget *parent)
    : QGraphicsView(parent)
{
}

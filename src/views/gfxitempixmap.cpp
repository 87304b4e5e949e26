#include "gfxitempixmap.h"

#include <QPainter>

QRectF GfxItemPixmap::boundingRect() const
{
    return QRectF(0, 0, pixels.width(), pixels.height());
}

void GfxItemPixmap::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->drawPixmap(0, 0, pixels);
}

void GfxItemPixmap::resizePixels(int width, int height)
{
    // The bounding rectangle follows the image, so the scene must hear of it first.
    prepareGeometryChange();
    if (width > 0 && height > 0) {
        pixels = QPixmap(width, height);
        // A new pixmap holds whatever its memory held before; a script that draws
        // without clearing first would show and save it.
        pixels.fill(Qt::white);
    } else {
        pixels = QPixmap();
    }
}

#pragma once

#include <QGraphicsItem>
#include <QPixmap>

// The one item of the pixel graphic scene: shows the image unscaled at the origin.
class GfxItemPixmap : public QGraphicsItem
{
public:
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // Replaces the image by an unpainted one of the given size; a size of 0 or less
    // gives a null image.
    void resizePixels(int width, int height);

    QPixmap pixels;
};

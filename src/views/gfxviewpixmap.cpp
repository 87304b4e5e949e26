#include "gfxviewpixmap.h"

#include "gfxitempixmap.h"
#include "imagelimits.h"
#include "wholefile.h"

GfxViewPixmap::GfxViewPixmap(QWidget *parent)
    : GfxView(parent)
    , pixelPen(Qt::black, 0)
    , pixelBrush(Qt::black, Qt::SolidPattern)
{
    pixmapItem = new GfxItemPixmap;
    pixelScene.addItem(pixmapItem);
    setScene(&pixelScene);
    setSize(500, 500);
    clear();
}

GfxViewPixmap::~GfxViewPixmap()
{
    closePainter();
}

const QPixmap &GfxViewPixmap::pixels() const
{
    return pixmapItem->pixels;
}

SaveOutcome GfxViewPixmap::saveImage(const QString &fileName) const
{
    return SaveOutcome::OfWrite(WholeFile::writeImage(fileName, pixmapItem->pixels.toImage()));
}

bool GfxViewPixmap::prepare(Brush brush)
{
    if (!painterActive) {
        // A null image (size 0 or less) cannot be painted on; the request is dropped.
        if (pixmapItem->pixels.isNull() || !pixelPainter.begin(&pixmapItem->pixels))
            return false;
        pixelPainter.setPen(pixelPen);
        painterActive = true;
        brushSelected = false;
    }
    if (brush == Brush::Fill && !brushSelected) {
        pixelPainter.setBrush(pixelBrush);
        brushSelected = true;
    } else if (brush == Brush::None && brushSelected) {
        pixelPainter.setBrush(Qt::NoBrush);
        brushSelected = false;
    }
    return true;
}

void GfxViewPixmap::finish()
{
    if (bufferUpdates)
        return;
    closePainter();
    pixelScene.update();
}

void GfxViewPixmap::closePainter()
{
    if (painterActive)
        pixelPainter.end();
    painterActive = false;
    brushSelected = false;
}

void GfxViewPixmap::clear()
{
    if (prepare(Brush::None)) {
        pixelPainter.eraseRect(pixmapItem->pixels.rect());
        finish();
    }
    centerOn(pixmapItem->pixels.width() / 2, pixmapItem->pixels.height() / 2);
}

void GfxViewPixmap::setSize(int x, int y)
{
    closePainter();
    // The module refuses these sizes; from any other caller they give the empty
    // bitmap that a size too large for the memory gives, without first trying.
    if (imagelimits::Allows(x, y))
        pixmapItem->resizePixels(x, y);
    else
        pixmapItem->resizePixels(0, 0);
    pixelScene.update();
    // Half the image's size of room on every side, so it can be scrolled off the edges.
    setSceneRect(-(x / 2), -(y / 2), 2 * qreal(x), 2 * qreal(y));
    resetTransform();
    setTransformationAnchor(QGraphicsView::AnchorUnderMouse);
    centerOn(x / 2, y / 2);
    pixelScene.update();
}

void GfxViewPixmap::drawPoint(int x, int y)
{
    if (prepare(Brush::None)) {
        pixelPainter.drawPoint(x, y);
        finish();
    }
}

void GfxViewPixmap::drawLine(int x1, int y1, int x2, int y2)
{
    if (prepare(Brush::None)) {
        pixelPainter.drawLine(x1, y1, x2, y2);
        finish();
    }
}

// The shapes cover exactly width × height pixels. Pixel centres lie half a unit
// inside the pixel grid, so the outline runs through the centres of the outermost
// pixels; with integer corners the painter's outline would reach one pixel further.
// Corners and sizes arrive as any 32-bit values, so they are computed in floating
// point, where sums such as x + r cannot overflow.
void GfxViewPixmap::drawEllipseIn(qreal left, qreal top, qreal width, qreal height, Brush brush)
{
    if (prepare(brush)) {
        pixelPainter.drawEllipse(QRectF(left + 0.5, top + 0.5, width - 1, height - 1));
        finish();
    }
}

namespace {

// Far beyond any image that can be allocated, yet with room for the painter's own
// sums (width = right - left + 1) in int.
constexpr qint64 paintLimit = (qint64(1) << 30) - 1;

int PaintCoordinate(qint64 value)
{
    return static_cast<int>(qBound(-paintLimit, value, paintLimit));
}

} // namespace

void GfxViewPixmap::drawRectangle(int x, int y, int w, int h, Brush brush)
{
    if (prepare(brush)) {
        // The rectangle from (x, y) to (x + w - 2, y + h - 2): the one-pixel outline
        // adds the last row and column. Cut to the limit, an edge that lies off the
        // image stays off it and one that crosses it keeps its visible part.
        const QPoint topLeft(PaintCoordinate(x), PaintCoordinate(y));
        const QPoint bottomRight(PaintCoordinate(qint64(x) + w - 2), PaintCoordinate(qint64(y) + h - 2));
        pixelPainter.drawRect(QRect(topLeft, bottomRight));
        finish();
    }
}

void GfxViewPixmap::paintPolygon(const QPolygon &polygon, Brush brush)
{
    if (prepare(brush)) {
        pixelPainter.drawPolygon(polygon, Qt::OddEvenFill);
        finish();
    }
}

void GfxViewPixmap::drawCircle(int x, int y, int r)
{
    drawEllipseIn(qreal(x) - r, qreal(y) - r, 2 * qreal(r), 2 * qreal(r), Brush::None);
}

void GfxViewPixmap::drawEllipse(int x, int y, int rx, int ry)
{
    drawEllipseIn(qreal(x) - rx, qreal(y) - ry, 2 * qreal(rx), 2 * qreal(ry), Brush::None);
}

void GfxViewPixmap::drawRect(int x, int y, int w, int h)
{
    drawRectangle(x, y, w, h, Brush::None);
}

void GfxViewPixmap::drawPolygon(const QPolygon &polygon)
{
    paintPolygon(polygon, Brush::None);
}

void GfxViewPixmap::fillCircle(int x, int y, int r)
{
    drawEllipseIn(qreal(x) - r, qreal(y) - r, 2 * qreal(r), 2 * qreal(r), Brush::Fill);
}

void GfxViewPixmap::fillEllipse(int x, int y, int rx, int ry)
{
    drawEllipseIn(qreal(x) - rx, qreal(y) - ry, 2 * qreal(rx), 2 * qreal(ry), Brush::Fill);
}

void GfxViewPixmap::fillRect(int x, int y, int w, int h)
{
    drawRectangle(x, y, w, h, Brush::Fill);
}

void GfxViewPixmap::fillPolygon(const QPolygon &polygon)
{
    paintPolygon(polygon, Brush::Fill);
}

void GfxViewPixmap::drawText(int x, int y, const QString &text)
{
    if (prepare(Brush::None)) {
        pixelPainter.drawText(x, y, text);
        finish();
    }
}

void GfxViewPixmap::setColor(int red, int green, int blue)
{
    // Components outside 0..255 give the invalid colour, which paints opaque black.
    QColor colour;
    colour.setRgb(red, green, blue);
    pixelPen.setColor(colour);
    if (painterActive)
        pixelPainter.setPen(pixelPen);
}

void GfxViewPixmap::setColor(const QString &name)
{
    pixelPen.setColor(QColor(name));
    if (painterActive)
        pixelPainter.setPen(pixelPen);
}

void GfxViewPixmap::setFillColor(int red, int green, int blue)
{
    QColor colour;
    colour.setRgb(red, green, blue);
    pixelBrush.setColor(colour);
    if (painterActive && brushSelected)
        pixelPainter.setBrush(pixelBrush);
}

void GfxViewPixmap::setFillColor(const QString &name)
{
    pixelBrush.setColor(QColor(name));
    if (painterActive && brushSelected)
        pixelPainter.setBrush(pixelBrush);
}

void GfxViewPixmap::beginUpdate()
{
    bufferUpdates = true;
}

void GfxViewPixmap::endUpdate()
{
    bufferUpdates = false;
    closePainter();
    pixelScene.update();
}

#define ORVELLE_CARRY_OUT(group, request, parameters, arguments, values, method)                  \
    void GfxViewPixmap::Slot##group##request parameters                                           \
    {                                                                                             \
        method arguments;                                                                         \
    }
ORVELLE_GFX_REQUESTS(ORVELLE_CARRY_OUT, ORVELLE_NAME_FIRST)
#undef ORVELLE_CARRY_OUT

/*
 * Turns script requests into items in a QGraphicsScene and writes the scene out as a raster image
 * or an SVG. Pen and fill colours are references to the owner's members, and each draw call reads
 * them when it is made, so a later colour change affects only later items. Outlines use a
 * zero-width cosmetic pen, and filled shapes add a brush of the fill colour. Both writers map the
 * scene's bounding rectangle onto the output, keeping its aspect ratio.
 */
#include "vectorgraphic.h"

#include "imagelimits.h"
#include "wholefile.h"

#include <QBrush>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QSvgGenerator>
#include <limits>

namespace {

// Width 0: one-pixel cosmetic lines at every zoom.
QPen outlinePen(const QColor &colour)
{
    return QPen(QBrush(colour), 0);
}

QColor rgbColour(int red, int green, int blue)
{
    // Components outside 0..255 give the invalid colour, which paints opaque black.
    QColor colour;
    colour.setRgb(red, green, blue);
    return colour;
}

} // namespace

VectorGraphic::VectorGraphic(QGraphicsScene &vectorScene, QColor &vectorPenColor, QColor &vectorFillColor)
    : scene(vectorScene)
    , penColor(vectorPenColor)
    , fillColor(vectorFillColor)
{
}

void VectorGraphic::clear()
{
    // Both colours go back to black, the same values ResultViews starts them with.
    penColor = Qt::black;
    fillColor = Qt::black;
    // The scene folds new items into its growing rectangle lazily; asking for it now
    // keeps the items about to go in the rectangle, which never shrinks.
    scene.sceneRect();
    scene.clear();
}

void VectorGraphic::setColor(int red, int green, int blue)
{
    penColor = rgbColour(red, green, blue);
}

void VectorGraphic::setColor(const QString &name)
{
    penColor = QColor(name);
}

void VectorGraphic::setFillColor(int red, int green, int blue)
{
    fillColor = rgbColour(red, green, blue);
}

void VectorGraphic::setFillColor(const QString &name)
{
    fillColor = QColor(name);
}

void VectorGraphic::drawLine(qreal x1, qreal y1, qreal x2, qreal y2)
{
    scene.addLine(QLineF(x1, y1, x2, y2), outlinePen(penColor));
}

void VectorGraphic::drawCircle(qreal x, qreal y, qreal r)
{
    drawEllipse(x, y, r, r);
}

void VectorGraphic::drawEllipse(qreal x, qreal y, qreal rx, qreal ry)
{
    // x, y is the centre and rx, ry the radii; for example, drawCircle(10, 10, 3) gives a
    // rectangle from (7, 7), 6 wide and 6 high.
    scene.addEllipse(QRectF(x - rx, y - ry, 2 * rx, 2 * ry), outlinePen(penColor));
}

void VectorGraphic::drawRect(qreal x, qreal y, qreal w, qreal h)
{
    scene.addRect(QRectF(x, y, w, h), outlinePen(penColor));
}

void VectorGraphic::drawPolygon(const QPolygonF &polygon)
{
    scene.addPolygon(polygon, outlinePen(penColor));
}

void VectorGraphic::fillCircle(qreal x, qreal y, qreal r)
{
    fillEllipse(x, y, r, r);
}

void VectorGraphic::fillEllipse(qreal x, qreal y, qreal rx, qreal ry)
{
    scene.addEllipse(QRectF(x - rx, y - ry, 2 * rx, 2 * ry), outlinePen(penColor), QBrush(fillColor));
}

void VectorGraphic::fillRect(qreal x, qreal y, qreal w, qreal h)
{
    scene.addRect(QRectF(x, y, w, h), outlinePen(penColor), QBrush(fillColor));
}

void VectorGraphic::fillPolygon(const QPolygonF &polygon)
{
    // Polygon items fill by the odd-even rule unless told otherwise.
    scene.addPolygon(polygon, outlinePen(penColor), QBrush(fillColor));
}

void VectorGraphic::drawText(qreal x, qreal y, const QString &text)
{
    QGraphicsTextItem *item = scene.addText(text);
    // addText puts the item's top-left corner at the scene origin, so moving it by x, y puts that
    // corner at the point given.
    item->moveBy(x, y);
}

SaveOutcome VectorGraphic::renderImage(const QString &fileName, int width, int height) const
{
    // Sizes the image limits reject, and zero or negative sizes, write nothing and report nothing;
    // a null image, which could not be allocated, does the same.
    if (!imagelimits::Allows(width, height) || width <= 0 || height <= 0)
        return SaveOutcome::Nothing();
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return SaveOutcome::Nothing();
    QPainter painter(&image);
    // A new QImage holds undefined pixels; eraseRect fills it with the painter's background, white
    // by default.
    painter.eraseRect(image.rect());
    const QRectF source = scene.sceneRect();
    // An empty scene leaves the image blank instead of rendering a zero-sized source.
    if (!source.isEmpty())
        scene.render(&painter, QRectF(image.rect()), source, Qt::KeepAspectRatio);
    // The painter must end before the image is written, so that its drawing is complete.
    painter.end();
    return SaveOutcome::OfWrite(WholeFile::writeImage(fileName, image));
}

// A script can place items at any double, so the scene may be wider than an int counts;
// the SVG's pixel size saturates instead of overflowing.
static int svgPixels(double extent)
{
    // The negated test sends NaN to zero as well as zero and negative extents.
    if (!(extent > 0))
        return 0;
    // For example, an extent of 3e9 gives the int maximum, while 640.7 gives 640.
    return extent >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                     : static_cast<int>(extent);
}

SaveOutcome VectorGraphic::writeSvg(const QString &fileName) const
{
    return SaveOutcome::OfWrite(WholeFile::write(fileName, [this](QIODevice &device) {
               const QRectF area = scene.sceneRect();
               QSvgGenerator generator;
               generator.setSize(QSize(svgPixels(area.width()), svgPixels(area.height())));
               // The view box keeps the scene's own extent from origin zero, so the drawing's
               // coordinates stay in scene units even when the pixel size saturated.
               generator.setViewBox(QRectF(0, 0, area.width(), area.height()));
               generator.setOutputDevice(&device);
               QPainter painter;
               if (!painter.begin(&generator))
                   return false;
               painter.eraseRect(QRectF(0, 0, area.width(), area.height()));
               if (!area.isEmpty())
                   scene.render(&painter, QRectF(), area, Qt::KeepAspectRatio);
               // The lambda's result tells WholeFile whether the content was written.
               return painter.end();
           }));
}

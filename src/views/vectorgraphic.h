#pragma once

#include "saveoutcome.h"
#include <QColor>
#include <QPolygonF>
#include <QString>

class QGraphicsItem;
class QGraphicsScene;

// The Vector Graphic page's logic: one scene item per drawn shape, each taking the
// colours current when it is added. Scene and colours belong to the window; this
// class works on them and writes the exports.
class VectorGraphic
{
public:
    VectorGraphic(QGraphicsScene &scene, QColor &penColor, QColor &fillColor);

    void clear();
    void setColor(int red, int green, int blue);
    void setColor(const QString &name);
    void setFillColor(int red, int green, int blue);
    void setFillColor(const QString &name);
    void drawLine(qreal x1, qreal y1, qreal x2, qreal y2);
    void drawCircle(qreal x, qreal y, qreal r);
    void drawEllipse(qreal x, qreal y, qreal rx, qreal ry);
    void drawRect(qreal x, qreal y, qreal w, qreal h);
    void drawPolygon(const QPolygonF &polygon);
    void fillCircle(qreal x, qreal y, qreal r);
    void fillEllipse(qreal x, qreal y, qreal rx, qreal ry);
    void fillRect(qreal x, qreal y, qreal w, qreal h);
    void fillPolygon(const QPolygonF &polygon);
    void drawText(qreal x, qreal y, const QString &text);

    // The whole scene rectangle scaled into width × height pixels on white, its
    // top-left corner at the image's; the format follows the file name.
    SaveOutcome renderImage(const QString &fileName, int width, int height) const;
    // The scene rectangle as an SVG drawing on a white background.
    SaveOutcome writeSvg(const QString &fileName) const;

private:
    QGraphicsScene &scene;
    QColor &penColor;
    QColor &fillColor;
};

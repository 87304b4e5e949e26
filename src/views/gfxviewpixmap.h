#pragma once

#include "saveoutcome.h"
#include "gfxview.h"
#include "guirequests.h"

#include <QBrush>
#include <QGraphicsScene>
#include <QPainter>
#include <QPen>
#include <QPolygon>
#include <QString>

class GfxItemPixmap;
class QPixmap;

// The pixel graphic page: a bitmap that scripts paint through queued requests.
// Between begin and end update the painter stays open across requests and the
// screen is refreshed once at the end, so that thousands of primitives stay cheap.
class GfxViewPixmap : public GfxView
{
    Q_OBJECT

public:
    explicit GfxViewPixmap(QWidget *parent = nullptr);
    ~GfxViewPixmap() override;

    const QPixmap &pixels() const;
    QColor penColor() const { return pixelPen.color(); }
    QColor fillColor() const { return pixelBrush.color(); }
    bool isBufferingUpdates() const { return bufferUpdates; }
    // Saves the image as a save request does: the format follows the file name.
    SaveOutcome saveImage(const QString &fileName) const;

    // What the requests do; each has a slot of its own below.
    void clear();
    void setSize(int x, int y);
    void drawPoint(int x, int y);
    void drawLine(int x1, int y1, int x2, int y2);
    void drawCircle(int x, int y, int r);
    void drawEllipse(int x, int y, int rx, int ry);
    void drawRect(int x, int y, int w, int h);
    void drawPolygon(const QPolygon &polygon);
    void fillCircle(int x, int y, int r);
    void fillEllipse(int x, int y, int rx, int ry);
    void fillRect(int x, int y, int w, int h);
    void fillPolygon(const QPolygon &polygon);
    void drawText(int x, int y, const QString &text);
    void setColor(int red, int green, int blue);
    void setColor(const QString &name);
    void setFillColor(int red, int green, int blue);
    void setFillColor(const QString &name);
    void beginUpdate();
    void endUpdate();

public slots:
    // Script requests, delivered queued from the script thread in order.
    ORVELLE_GFX_REQUESTS(ORVELLE_REQUEST_SLOT, ORVELLE_COMPONENTS_FIRST)

private:
    enum class Brush { None, Fill };

    // Opens the painter if needed and selects the brush the request needs; false when
    // the image is null and nothing can be painted.
    bool prepare(Brush brush);
    // Closes the painter and repaints, unless updates are buffered.
    void finish();
    void closePainter();
    void drawEllipseIn(qreal left, qreal top, qreal width, qreal height, Brush brush);
    void drawRectangle(int x, int y, int w, int h, Brush brush);
    void paintPolygon(const QPolygon &polygon, Brush brush);

    GfxItemPixmap *pixmapItem = nullptr;
    QPainter pixelPainter;
    QPen pixelPen;
    QBrush pixelBrush;
    QGraphicsScene pixelScene;
    bool bufferUpdates = false;
    bool painterActive = false;
    bool brushSelected = false;
};

#pragma once

#include "gfxview.h"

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
    bool saveImage(const QString &fileName) const;

public slots:
    // Script requests, delivered queued from the script thread in order.
    void SlotGfxClear();
    void SlotGfxSetSize(int x, int y);
    void SlotGfxDrawPoint(int x, int y);
    void SlotGfxDrawLine(int x1, int y1, int x2, int y2);
    void SlotGfxDrawCircle(int x, int y, int r);
    void SlotGfxDrawEllipse(int x, int y, int rx, int ry);
    void SlotGfxDrawRect(int x, int y, int w, int h);
    void SlotGfxDrawPolygon(const QPolygon &polygon);
    void SlotGfxFillCircle(int x, int y, int r);
    void SlotGfxFillEllipse(int x, int y, int rx, int ry);
    void SlotGfxFillRect(int x, int y, int w, int h);
    void SlotGfxFillPolygon(const QPolygon &polygon);
    void SlotGfxDrawText(int x, int y, const QString &text);
    void SlotGfxSetColor(int red, int green, int blue);
    void SlotGfxSetColor(const QString &name);
    void SlotGfxSetFillColor(int red, int green, int blue);
    void SlotGfxSetFillColor(const QString &name);
    void SlotGfxBeginUpdate();
    void SlotGfxEndUpdate();
    void SlotGfxSaveImg(const QString &fileName);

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
    void drawPolygon(const QPolygon &polygon, Brush brush);

    GfxItemPixmap *pixmapItem = nullptr;
    QPainter pixelPainter;
    QPen pixelPen;
    QBrush pixelBrush;
    QGraphicsScene pixelScene;
    bool bufferUpdates = false;
    bool painterActive = false;
    bool brushSelected = false;
};

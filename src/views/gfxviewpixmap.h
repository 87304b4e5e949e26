#pragma once

#include "gfxview.h"

#include <QPolygon>
#include <QString>

// The pixel graphic page: receives the scripts' pixel drawing requests.
class GfxViewPixmap : public GfxView
{
    Q_OBJECT

public:
    explicit GfxViewPixmap(QWidget *parent = nullptr);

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
};

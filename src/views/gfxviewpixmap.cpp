#include "gfxviewpixmap.h"

GfxViewPixmap::GfxViewPixmap(QWidget *parent)
    : GfxView(parent)
{
}

// The pixel view is not built yet: until then each request is accepted and dropped.

void GfxViewPixmap::SlotGfxClear()
{
}

void GfxViewPixmap::SlotGfxSetSize(int, int)
{
}

void GfxViewPixmap::SlotGfxDrawPoint(int, int)
{
}

void GfxViewPixmap::SlotGfxDrawLine(int, int, int, int)
{
}

void GfxViewPixmap::SlotGfxDrawCircle(int, int, int)
{
}

void GfxViewPixmap::SlotGfxDrawEllipse(int, int, int, int)
{
}

void GfxViewPixmap::SlotGfxDrawRect(int, int, int, int)
{
}

void GfxViewPixmap::SlotGfxDrawPolygon(const QPolygon &)
{
}

void GfxViewPixmap::SlotGfxFillCircle(int, int, int)
{
}

void GfxViewPixmap::SlotGfxFillEllipse(int, int, int, int)
{
}

void GfxViewPixmap::SlotGfxFillRect(int, int, int, int)
{
}

void GfxViewPixmap::SlotGfxFillPolygon(const QPolygon &)
{
}

void GfxViewPixmap::SlotGfxDrawText(int, int, const QString &)
{
}

void GfxViewPixmap::SlotGfxSetColor(int, int, int)
{
}

void GfxViewPixmap::SlotGfxSetColor(const QString &)
{
}

void GfxViewPixmap::SlotGfxSetFillColor(int, int, int)
{
}

void GfxViewPixmap::SlotGfxSetFillColor(const QString &)
{
}

void GfxViewPixmap::SlotGfxBeginUpdate()
{
}

void GfxViewPixmap::SlotGfxEndUpdate()
{
}

void GfxViewPixmap::SlotGfxSaveImg(const QString &)
{
}

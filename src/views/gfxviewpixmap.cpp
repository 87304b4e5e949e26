#include "gfxviewpixmap.h"

GfxViewPixmap::GfxViewPixmap(QWidget *parent)
    : GfxView(parent)
{
}

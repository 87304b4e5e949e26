#pragma once

#include "gfxview.h"

// The pixel graphic page: receives the scripts' pixel drawing requests.
class GfxViewPixmap : public GfxView
{
    Q_OBJECT

public:
    explicit GfxViewPixmap(QWidget *parent = nullptr);
};

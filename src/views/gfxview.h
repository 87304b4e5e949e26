#pragma once

#include <QGraphicsView>

// A graphics view for the result pages.
class GfxView : public QGraphicsView
{
    Q_OBJECT

public:
    explicit GfxView(QWidget *parent = nullptr);
};

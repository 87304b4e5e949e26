#pragma once

#include <QGraphicsView>

class QWheelEvent;

// A graphics view whose mouse wheel zooms around the cursor instead of scrolling.
// Base of the pixel graphic view and the class of the vector graphic view.
class GfxView : public QGraphicsView
{
    Q_OBJECT

public:
    // One wheel step forward scales by this factor, one step back by its inverse.
    static constexpr double ZoomStep = 1.15;

    explicit GfxView(QWidget *parent = nullptr);

protected:
    void wheelEvent(QWheelEvent *event) override;
};

#include "resultviews.h"

#include "gfxview.h"
#include "gfxviewpixmap.h"

#include <QPainter>
#include <QTabWidget>
#include <QTableWidget>

ResultViews::ResultViews(QWidget *dialogParent, QObject *menuReceiver)
    : tableView(new QTableWidget)
    , diagramTabView(new QTabWidget)
    , pixelGraphic(new GfxViewPixmap)
    , vectorGraphicView(new GfxView)
    , curveColors{Qt::blue, Qt::red, Qt::green, Qt::darkYellow, Qt::cyan, Qt::magenta,
                  Qt::darkRed, Qt::darkGreen, Qt::darkBlue, Qt::darkCyan, Qt::darkMagenta,
                  Qt::gray, Qt::black}
    , resultTable(tableView)
    , diagramView(diagramTabView, curveColors, dialogParent, menuReceiver)
{
    vectorGraphicView->setScene(&vectorScene);
    for (QGraphicsView *view : {static_cast<QGraphicsView *>(pixelGraphic),
                                static_cast<QGraphicsView *>(vectorGraphicView)})
        view->setRenderHints(view->renderHints() | QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
}

ResultViews::~ResultViews()
{
    // The views a window's pages hold are gone already when the window went first;
    // the scene, a member, outlives its view.
    delete vectorGraphicView;
    delete pixelGraphic;
    delete diagramTabView;
    delete tableView;
}

#define ORVELLE_CARRY_OUT(group, request, parameters, arguments, values, method)                  \
    void ResultViews::Slot##group##request parameters                                             \
    {                                                                                             \
        group##View().method arguments;                                                           \
    }
ORVELLE_TABLE_REQUESTS(ORVELLE_CARRY_OUT, ORVELLE_NAME_FIRST)
ORVELLE_DIA_REQUESTS(ORVELLE_CARRY_OUT, ORVELLE_NAME_FIRST)
ORVELLE_VECGFX_REQUESTS(ORVELLE_CARRY_OUT, ORVELLE_NAME_FIRST)
#undef ORVELLE_CARRY_OUT

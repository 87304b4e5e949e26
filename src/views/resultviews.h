#pragma once

#include "diagramview.h"
#include "gfxview.h"
#include "gfxviewpixmap.h"
#include "guirequests.h"
#include "resulttable.h"
#include "vectorgraphic.h"

#include <QColor>
#include <QGraphicsScene>
#include <QList>
#include <QObject>
#include <QPointer>

class QTabWidget;
class QTableWidget;
class QWidget;

// The four result views and the requests they carry out: table, diagram and vector
// graphic requests arrive at this object's slots, pixel graphic requests at the pixel
// view's own. The views are made here without a parent; a window places them in its
// pages, orvelle-run keeps them offscreen. GUI thread only.
class ResultViews : public QObject
{
    Q_OBJECT

public:
    // The diagrams' file dialogs open over `dialogParent`; their context menu
    // requests go to `menuReceiver` (see DiagramView).
    explicit ResultViews(QWidget *dialogParent = nullptr, QObject *menuReceiver = nullptr);
    ~ResultViews() override;

    QTableWidget *tableWidget() const { return tableView; }
    QTabWidget *diagramTabs() const { return diagramTabView; }
    GfxViewPixmap *pixelView() const { return pixelGraphic; }
    GfxView *vectorView() const { return vectorGraphicView; }

    ResultTable &table() { return resultTable; }
    DiagramView &diagrams() { return diagramView; }
    VectorGraphic &vectorGraphic() { return vectorDrawing; }

public slots:
    // Script requests, delivered queued from the script thread in order.
    ORVELLE_TABLE_REQUESTS(ORVELLE_REQUEST_SLOT, ORVELLE_COMPONENTS_FIRST)
    ORVELLE_DIA_REQUESTS(ORVELLE_REQUEST_SLOT, ORVELLE_COMPONENTS_FIRST)
    ORVELLE_VECGFX_REQUESTS(ORVELLE_REQUEST_SLOT, ORVELLE_COMPONENTS_FIRST)

private:
    // The view each request group goes to, named after the group.
    ResultTable &TableView() { return resultTable; }
    DiagramView &DiaView() { return diagramView; }
    VectorGraphic &VecGfxView() { return vectorDrawing; }

    // Guarded: a window's page deletes the views it holds when it goes first.
    QPointer<QTableWidget> tableView;
    QPointer<QTabWidget> diagramTabView;
    QPointer<GfxViewPixmap> pixelGraphic;
    QPointer<GfxView> vectorGraphicView;
    QList<QColor> curveColors;
    QGraphicsScene vectorScene;
    QColor vectorPenColor = Qt::black;
    QColor vectorFillColor = Qt::black;
    ResultTable resultTable;
    DiagramView diagramView;
    VectorGraphic vectorDrawing{vectorScene, vectorPenColor, vectorFillColor};
};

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

#include <memory>

class QTabWidget;
class QTableWidget;
class QWidget;

// The four result views and the one receiver of every script request, which it
// carries out on them. Each view is made on first use, without a parent: a window
// asks for all four and places them in its pages, orvelle-run makes only those its
// script uses, since the first widget or scene costs the whole font set-up. GUI
// thread only.
class ResultViews : public QObject
{
    Q_OBJECT

public:
    // The diagrams' file dialogs open over `dialogParent`; their context menu
    // requests go to `menuReceiver` (see DiagramView).
    explicit ResultViews(QWidget *dialogParent = nullptr, QObject *menuReceiver = nullptr);
    ~ResultViews() override;

    QTableWidget *tableWidget();
    QTabWidget *diagramTabs();
    GfxViewPixmap *pixelView();
    GfxView *vectorView();

    ResultTable &table();
    DiagramView &diagrams();
    VectorGraphic &vectorGraphic();

signals:
    // A file a script asked for could not be written: "could not write PATH: REASON".
    // The request stays fire-and-forget; the host shows the line where errors show.
    void SaveFailed(const QString &line);

public slots:
    // Script requests, delivered queued from the script thread in order.
    ORVELLE_GUI_REQUESTS(ORVELLE_REQUEST_SLOT, ORVELLE_COMPONENTS_FIRST)

private:
    template <typename Request>
    void CarryOut(Request request);

    // The view each request group goes to, named after the group.
    ResultTable &TableTarget() { return table(); }
    GfxViewPixmap &GfxTarget() { return *pixelView(); }
    DiagramView &DiaTarget() { return diagrams(); }
    VectorGraphic &VecGfxTarget() { return vectorGraphic(); }

    QWidget *const dialogParent;
    QObject *const menuReceiver;
    // Guarded: the pages of a window that goes first delete the views they hold.
    QPointer<QTableWidget> tableView;
    QPointer<QTabWidget> diagramTabView;
    QPointer<GfxViewPixmap> pixelGraphic;
    QPointer<GfxView> vectorGraphicView;
    const QList<QColor> curveColors;
    QColor vectorPenColor = Qt::black;
    QColor vectorFillColor = Qt::black;
    std::unique_ptr<ResultTable> resultTable;
    std::unique_ptr<DiagramView> diagramView;
    // Outlives its view, which the destructor deletes first.
    std::unique_ptr<QGraphicsScene> vectorScene;
    std::unique_ptr<VectorGraphic> vectorDrawing;
};

/*
 * Builds each result view on first request and routes script requests to them. The widget getters
 * call the matching logic getter first, so a widget and the object that drives it come into being
 * together, and vectorView shows the one scene that vectorGraphic made. Every request slot
 * generated at the end reaches its view through the group's Target accessor, which creates the
 * view if needed. Its result then passes through CarryOut, which turns a failed save into
 * SaveFailed.
 */
#include "resultviews.h"

#include <QPainter>
#include <QTabWidget>
#include <QTableWidget>

#include <type_traits>

namespace {

void SmoothRendering(QGraphicsView *view)
{
    view->setRenderHints(view->renderHints() | QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
}

} // namespace

ResultViews::ResultViews(QWidget *parentForDialogs, QObject *receiverForMenu)
    : dialogParent(parentForDialogs)
    , menuReceiver(receiverForMenu)
    , curveColors{Qt::blue, Qt::red, Qt::green, Qt::darkYellow, Qt::cyan, Qt::magenta,
                  Qt::darkRed, Qt::darkGreen, Qt::darkBlue, Qt::darkCyan, Qt::darkMagenta,
                  Qt::gray, Qt::black}
{
}

ResultViews::~ResultViews()
{
    // The widgets have no parent, so they are deleted here; QPointer turns each delete into
    // deleting null when a window's page already deleted the widget. The vector view goes before
    // vectorScene, a member destroyed only after this body.
    delete vectorGraphicView;
    delete pixelGraphic;
    delete diagramTabView;
    delete tableView;
}

QTableWidget *ResultViews::tableWidget()
{
    // Called for its side effect of creating tableView together with the ResultTable that drives
    // it.
    table();
    return tableView;
}

ResultTable &ResultViews::table()
{
    if (resultTable == nullptr) {
        tableView = new QTableWidget;
        resultTable = std::make_unique<ResultTable>(tableView);
    }
    return *resultTable;
}

QTabWidget *ResultViews::diagramTabs()
{
    diagrams();
    return diagramTabView;
}

DiagramView &ResultViews::diagrams()
{
    if (diagramView == nullptr) {
        diagramTabView = new QTabWidget;
        diagramView = std::make_unique<DiagramView>(diagramTabView, curveColors, dialogParent, menuReceiver);
    }
    return *diagramView;
}

GfxViewPixmap *ResultViews::pixelView()
{
    if (pixelGraphic == nullptr) {
        pixelGraphic = new GfxViewPixmap;
        SmoothRendering(pixelGraphic);
    }
    return pixelGraphic;
}

VectorGraphic &ResultViews::vectorGraphic()
{
    if (vectorDrawing == nullptr) {
        vectorScene = std::make_unique<QGraphicsScene>();
        vectorDrawing = std::make_unique<VectorGraphic>(*vectorScene, vectorPenColor, vectorFillColor);
    }
    return *vectorDrawing;
}

GfxView *ResultViews::vectorView()
{
    if (vectorGraphicView == nullptr) {
        // Makes vectorScene first, since the view is set onto it.
        vectorGraphic();
        vectorGraphicView = new GfxView;
        vectorGraphicView->setScene(vectorScene.get());
        SmoothRendering(vectorGraphicView);
    }
    return vectorGraphicView;
}

// A save's outcome is told through SaveFailed; other requests have nothing to tell.
template <typename Request>
void ResultViews::CarryOut(Request request)
{
    // Chosen at compile time by the request's return type, so requests that return void or
    // anything else compile without the SaveOutcome branch.
    if constexpr (std::is_same_v<decltype(request()), SaveOutcome>) {
        const SaveOutcome outcome = request();
        if (!outcome.failure.isEmpty())
            emit SaveFailed(outcome.Report());
    } else {
        request();
    }
}

// Each expansion defines one slot, Slot followed by group and request, which captures its
// parameters by reference and calls the method on the group's target.
#define ORVELLE_CARRY_OUT(group, request, parameters, arguments, values, method)                  \
    void ResultViews::Slot##group##request parameters                                             \
    {                                                                                             \
        CarryOut([&] { return group##Target().method arguments; });                               \
    }
ORVELLE_GUI_REQUESTS(ORVELLE_CARRY_OUT, ORVELLE_NAME_FIRST)
#undef ORVELLE_CARRY_OUT

/*
 * Keeps one QCustomPlot per diagram name, each on its own tab, with an entry per curve that holds
 * the graph and the bounds of its points. Adding, setting and removing data keeps those bounds up
 * to date, and rescaleAxes sets the axis ranges from them. Saving to PNG, SVG, PDF and
 * tab-separated text goes through WholeFile. The context menu stores the plot it was opened on in
 * contextPlot, and its slots act on that plot. Creating a diagram or curve that exists already
 * does nothing, and a request that names no known diagram or curve is ignored.
 */
#include "diagramview.h"

#include "diagramaxes.h"
#include "plotmouse.h"
#include "plotpalette.h"
#include "wholefile.h"

#include <QSvgGenerator>

#include <qcustomplot.h>

#include <QBuffer>
#include <QImage>
#include <QMenu>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextStream>

#include <algorithm>
#include <cmath>

// Without a receiver of its own, the menu's actions reach this view's slots.
DiagramView::DiagramView(QTabWidget *tabWidget, const QList<QColor> &colours, QWidget *parentForDialogs,
                         QObject *receiverForMenu)
    : tabs(tabWidget)
    , curveColors(colours)
    , dialogParent(parentForDialogs)
    , menuReceiver(receiverForMenu != nullptr ? receiverForMenu : this)
{
}

// The first number sets both ends: adding 3, then -1, then 5 gives lower -1 and upper 5.
void DiagramView::Extent::add(double number)
{
    lower = found ? qMin(lower, number) : number;
    upper = found ? qMax(upper, number) : number;
    found = true;
}

void DiagramView::Bounds::add(double key, double value)
{
    // The plot's rescaling passes over points whose value is not a number.
    if (std::isnan(value))
        return;
    // Each number goes into the extent for both signs, and also into the positive or the negative
    // one. Zero goes into the extent for both signs only, which a logarithmic axis does not use.
    // The point (0, -2) adds 0 to the both-signs key extent, and adds -2 to the both-signs and
    // negative value extents.
    const auto addTo = [](Extent *extents, double number) {
        extents[QCP::sdBoth].add(number);
        if (number > 0)
            extents[QCP::sdPositive].add(number);
        else if (number < 0)
            extents[QCP::sdNegative].add(number);
    };
    addTo(keys, key);
    addTo(values, value);
}

// nullptr when there is no diagram of that name.
QCustomPlot *DiagramView::plot(const QString &diagramName) const
{
    const auto found = diagrams.constFind(diagramName);
    return found == diagrams.constEnd() ? nullptr : found->plot;
}

QCPGraph *DiagramView::curve(const QString &diagramName, const QString &curveName) const
{
    const auto diagram = diagrams.constFind(diagramName);
    if (diagram == diagrams.constEnd())
        return nullptr;
    const auto found = diagram->curves.constFind(curveName);
    return found == diagram->curves.constEnd() ? nullptr : found->graph;
}

// A pointer into the container, for callers that change the entry's bounds.
DiagramView::CurveEntry *DiagramView::findCurve(const QString &diagramName, const QString &curveName)
{
    const auto diagram = diagrams.find(diagramName);
    if (diagram == diagrams.end())
        return nullptr;
    const auto found = diagram->curves.find(curveName);
    return found == diagram->curves.end() ? nullptr : &found.value();
}

// What the plot's own rescaling of all axes does, from the bounds kept per curve
// instead of a pass over every point: an axis takes the union of its curves' ranges
// (on a logarithmic axis, of the points on the side of zero its range is on), and an
// axis whose union has no width keeps its span, centred on the data.
void DiagramView::rescaleAxes(const DiagramEntry &entry)
{
    QCustomPlot *plot = entry.plot;
    for (QCPAxis *axis : plot->axisRect()->axes()) {
        const bool logarithmic = axis->scaleType() == QCPAxis::stLogarithmic;
        // A linear axis uses every point. A logarithmic axis uses the negative side when its range
        // lies below zero, and the positive side otherwise.
        const QCP::SignDomain domain =
            !logarithmic ? QCP::sdBoth : axis->range().upper < 0 ? QCP::sdNegative : QCP::sdPositive;
        QCPRange range;
        bool haveRange = false;
        for (const CurveEntry &curve : entry.curves) {
            // A curve counts for this axis only if the axis is its key axis or its value axis.
            const Extent *extents = curve.graph->keyAxis() == axis ? curve.bounds.keys
                : curve.graph->valueAxis() == axis                 ? curve.bounds.values
                                                                   : nullptr;
            // A curve with no point on the side in use does not widen the range.
            if (extents == nullptr || !extents[domain].found)
                continue;
            const QCPRange curveRange(extents[domain].lower, extents[domain].upper);
            if (haveRange)
                range.expand(curveRange);
            else
                range = curveRange;
            haveRange = true;
        }
        // With no data for it, the axis keeps its range.
        if (!haveRange)
            continue;
        // For example, all points at 5 give the range 5..5. On a linear axis with current range
        // 0..4 this becomes 3..7. On a logarithmic axis with current range 1..100 the factor is
        // sqrt(100) = 10, giving 0.5..50, so the ratio of upper to lower stays the same.
        if (!QCPRange::validRange(range)) {
            const double centre = (range.lower + range.upper) * 0.5;
            const QCPRange current = axis->range();
            if (logarithmic) {
                const double halfSpan = std::sqrt(current.upper / current.lower);
                range = QCPRange(centre / halfSpan, centre * halfSpan);
            } else {
                range = QCPRange(centre - current.size() / 2.0, centre + current.size() / 2.0);
            }
        }
        axis->setRange(range);
    }
}

// A point goes behind every point with the same x. The plot's own insertion would
// put it in front of them, and appending in order is the common case kept cheap.
void DiagramView::insertPoint(QCPGraphDataContainer &data, const QCPGraphData &point)
{
    // A key that is not less than the last one is appended; this includes a NaN key, since no
    // comparison with NaN is true.
    if (data.isEmpty() || !(point.key < (data.constEnd() - 1)->key)) {
        data.add(point);
        return;
    }
    // Otherwise every point is copied. For keys 1, 2, 2, 3, upper_bound puts a new point with key
    // 2 after the second 2 and before 3.
    QVector<QCPGraphData> points(data.constBegin(), data.constEnd());
    const auto behindEqualKeys = std::upper_bound(points.begin(), points.end(), point,
                                                  qcpLessThanSortKey<QCPGraphData>);
    points.insert(behindEqualKeys, point);
    // true tells the container that the points are already sorted.
    data.set(points, true);
}

void DiagramView::newDiagram(const QString &diagramName)
{
    if (diagrams.contains(diagramName))
        return;
    // The plot's parent is the tab widget, and its tab is labelled with the diagram's name.
    auto *plot = new QCustomPlot(tabs);
    tabs->addTab(plot, diagramName);
    DiagramEntry entry;
    entry.plot = plot;
    diagrams.insert(diagramName, entry);

    // A new first row in the layout holds the title, above the axis rect.
    plot->plotLayout()->insertRow(0);
    plot->plotLayout()->addElement(0, 0, new QCPTextElement(plot, diagramName));
    plot->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom | QCP::iSelectAxes);
    plot->axisRect()->setRangeDrag(Qt::Horizontal | Qt::Vertical);
    plot->axisRect()->setRangeZoom(Qt::Horizontal | Qt::Vertical);
    plot->legend->setVisible(true);
    followPalette(plot);
    PlotMouse::attach(plot);
    // A queued replot is drawn later by the event loop, and requests made in between are merged
    // into one.
    plot->replot(QCustomPlot::rpQueuedReplot);
    plot->setContextMenuPolicy(Qt::CustomContextMenu);
    // The connection is made by slot name and resolved when the program runs, so menuReceiver can
    // be any object that has this slot.
    connect(plot, SIGNAL(customContextMenuRequested(QPoint)), menuReceiver,
            SLOT(slotContextMenuRequest(QPoint)));
}

void DiagramView::deleteDiagram(const QString &diagramName)
{
    const auto found = diagrams.find(diagramName);
    if (found == diagrams.end())
        return;
    QCustomPlot *plot = found->plot;
    // The entry is erased before the plot is deleted, so the map never holds a pointer to a
    // deleted plot.
    diagrams.erase(found);
    // Deleting the page removes its tab.
    delete plot;
}

void DiagramView::deleteAllDiagrams()
{
    // Every plot is deleted, along with its tab, before the map is emptied.
    for (const DiagramEntry &entry : qAsConst(diagrams))
        delete entry.plot;
    diagrams.clear();
}

SaveOutcome DiagramView::saveImage(const QString &diagramName, const QString &fileName, int width,
                                   int height) const
{
    QCustomPlot *found = plot(diagramName);
    // An unknown diagram gives SaveOutcome::Nothing, and no file is written.
    return found != nullptr ? savePlotImage(found, fileName, QSize(width, height)) : SaveOutcome::Nothing();
}

SaveOutcome DiagramView::saveCsv(const QString &diagramName, const QString &fileName) const
{
    QCustomPlot *found = plot(diagramName);
    return found != nullptr ? writeCsv(fileName, found) : SaveOutcome::Nothing();
}

SaveOutcome DiagramView::saveSvg(const QString &diagramName, const QString &fileName, int width,
                                 int height) const
{
    QCustomPlot *found = plot(diagramName);
    return found != nullptr ? savePlotSvg(found, fileName, QSize(width, height)) : SaveOutcome::Nothing();
}

void DiagramView::setAxisLabels(const QString &diagramName, const QString &xLabel, const QString &yLabel,
                                const QString &y2Label)
{
    QCustomPlot *found = plot(diagramName);
    if (found == nullptr)
        return;
    // All three labels are set on each call, including the label of the right axis while that axis
    // is hidden.
    found->xAxis->setLabel(xLabel);
    found->yAxis->setLabel(yLabel);
    found->yAxis2->setLabel(y2Label);
    found->replot(QCustomPlot::rpQueuedReplot);
}

namespace {

// A tick at every power of ten while the range spans up to ten of them, at every
// second beyond; eight minor ticks between (2 to 9 times the power). A range within
// less than two powers gets the linear ticker's ticks instead, as one or two ticks
// would say little.
//
// Every power of ten is labelled as one (the axis draws "1e+06" as 10 with a raised
// 6), not only those beyond the general format's six digits, so that a column of
// labels does not change its form halfway; other ticks keep the axis's format.
class PowersOfTenTicker : public QCPAxisTickerLog
{
public:
    PowersOfTenTicker()
    {
        setLogBase(10);
        setSubTickCount(8);
        setTickCount(10);
    }

protected:
    QString getTickLabel(double tick, const QLocale &locale, QChar formatChar, int precision) override
    {
        // The nearest power of ten: 1000 gives exponent 3 and is labelled in 'e' form, while 200
        // is compared with 100 and keeps the base class's label. A tick that is not above zero
        // never takes the 'e' form.
        const double exponent = std::round(std::log10(tick));
        if (tick > 0 && qFuzzyCompare(tick, std::pow(10.0, exponent)))
            return locale.toString(tick, 'e', 0);
        return QCPAxisTickerLog::getTickLabel(tick, locale, formatChar, precision);
    }
};

} // namespace

void DiagramView::setLogScale(const QString &diagramName, const QString &axisName, bool on)
{
    const auto diagram = diagrams.find(diagramName);
    if (diagram == diagrams.end())
        return;
    QCustomPlot *plot = diagram->plot;
    static_assert(diagramaxes::Count == 3, "one plot axis for each name");
    // The order of these axes must match diagramaxes::Names: x, then y, then y2. A name that is
    // not in the list changes nothing.
    QCPAxis *const axes[diagramaxes::Count] = {plot->xAxis, plot->yAxis, plot->yAxis2};
    for (int i = 0; i < diagramaxes::Count; ++i) {
        if (axisName != QLatin1String(diagramaxes::Names[i]))
            continue;
        axes[i]->setScaleType(on ? QCPAxis::stLogarithmic : QCPAxis::stLinear);
        // Each switch installs a new ticker, and switching back installs a plain linear ticker.
        if (on)
            axes[i]->setTicker(QSharedPointer<PowersOfTenTicker>::create());
        else
            axes[i]->setTicker(QSharedPointer<QCPAxisTicker>::create());
        // The side of zero that rescaleAxes uses depends on the scale type, so the range is
        // computed again.
        rescaleAxes(*diagram);
        plot->replot(QCustomPlot::rpQueuedReplot);
    }
}

void DiagramView::newCurve(const QString &diagramName, const QString &curveName, int yAxis)
{
    const auto diagram = diagrams.find(diagramName);
    if (diagram == diagrams.end() || diagram->curves.contains(curveName))
        return;
    QCustomPlot *plot = diagram->plot;
    QCPAxis *valueAxis = plot->yAxis;
    // Only 2 chooses the right axis and makes it visible; any other value puts the curve on the
    // left axis.
    if (yAxis == 2) {
        valueAxis = plot->yAxis2;
        valueAxis->setVisible(true);
    }
    QCPGraph *graph = plot->addGraph(plot->xAxis, valueAxis);
    graph->setName(curveName);
    // An empty palette leaves curves in the pen's default black.
    const QColor colour = curveColors.isEmpty() ? QColor(Qt::black) : curveColors.at(diagram->nextColor);
    // A pen of width 0 is a cosmetic pen, one pixel wide at any zoom.
    graph->setPen(QPen(QBrush(colour), 0));
    if (!curveColors.isEmpty())
        diagram->nextColor = (diagram->nextColor + 1) % curveColors.size();
    CurveEntry entry;
    entry.graph = graph;
    diagram->curves.insert(curveName, entry);
    plot->replot(QCustomPlot::rpQueuedReplot);
}

void DiagramView::deleteCurve(const QString &diagramName, const QString &curveName)
{
    const auto diagram = diagrams.find(diagramName);
    if (diagram == diagrams.end())
        return;
    const auto found = diagram->curves.find(curveName);
    if (found == diagram->curves.end())
        return;
    QCPGraph *graph = found->graph;
    // The entry is erased first, because removeGraph deletes the graph object.
    diagram->curves.erase(found);
    diagram->plot->removeGraph(graph);
    // The removed curve's bounds no longer count toward the axis ranges.
    rescaleAxes(*diagram);
    diagram->plot->replot(QCustomPlot::rpQueuedReplot);
}

void DiagramView::deleteAllCurves(const QString &diagramName)
{
    const auto diagram = diagrams.find(diagramName);
    if (diagram == diagrams.end())
        return;
    // The colour cycle starts again with the next new curve. The axis ranges are left as they are.
    diagram->nextColor = 0;
    diagram->curves.clear();
    diagram->plot->clearGraphs();
    diagram->plot->replot(QCustomPlot::rpQueuedReplot);
}

void DiagramView::clearData(const QString &diagramName, const QString &curveName)
{
    CurveEntry *entry = findCurve(diagramName, curveName);
    if (entry == nullptr)
        return;
    entry->graph->data()->clear();
    // The bounds are cleared with the data. The axes are not rescaled, so they keep their range.
    entry->bounds = Bounds();
    entry->graph->parentPlot()->replot(QCustomPlot::rpQueuedReplot);
}

void DiagramView::setData(const QString &diagramName, const QString &curveName, const QVector<double> &x,
                          const QVector<double> &y)
{
    CurveEntry *entry = findCurve(diagramName, curveName);
    if (entry == nullptr)
        return;
    // Extra values in the longer vector are ignored: 5 values of x and 3 of y give 3 points.
    const int count = qMin(x.size(), y.size());
    QVector<QCPGraphData> points;
    points.reserve(count);
    entry->bounds = Bounds();
    for (int i = 0; i < count; ++i) {
        points.append(QCPGraphData(x.at(i), y.at(i)));
        entry->bounds.add(x.at(i), y.at(i));
    }
    // Stable: points with equal x keep the order in which they were given.
    std::stable_sort(points.begin(), points.end(), qcpLessThanSortKey<QCPGraphData>);
    entry->graph->data()->set(points, true);
    // findCurve found the diagram, so operator[] returns it and inserts nothing.
    rescaleAxes(diagrams[diagramName]);
    entry->graph->parentPlot()->replot(QCustomPlot::rpQueuedReplot);
}

void DiagramView::appendData(const QString &diagramName, const QString &curveName, double x, double y)
{
    CurveEntry *entry = findCurve(diagramName, curveName);
    if (entry == nullptr)
        return;
    // The bounds grow one point at a time, so rescaling looks at one extent per curve and never
    // scans the points.
    insertPoint(*entry->graph->data(), QCPGraphData(x, y));
    entry->bounds.add(x, y);
    rescaleAxes(diagrams[diagramName]);
    entry->graph->parentPlot()->replot(QCustomPlot::rpQueuedReplot);
}

// An empty size asks for the plot's own. A plot that no layout has placed yet (its
// page never shown, or no window at all, as in orvelle-run) still has the widget's
// 100 x 30 start size: an image of that size shows nothing, so such a plot is
// rendered at a usable default size.
static QSize imageSizeOf(const QCustomPlot *plot, QSize asked = QSize())
{
    if (!asked.isEmpty())
        return asked;
    // WA_Resized is only set once the widget has been given a size.
    return plot->testAttribute(Qt::WA_Resized) ? plot->size() : DiagramView::UnplacedImageSize;
}

// As the plot's own PNG export makes it, at 96 dots per inch.
SaveOutcome DiagramView::savePlotImage(QCustomPlot *plot, const QString &fileName, QSize asked)
{
    constexpr double DotsPerInch = 96;
    const QSize size = imageSizeOf(plot, asked);
    QImage image = plot->toPixmap(size.width(), size.height(), 1.0).toImage();
    // 96 divided by 0.0254 is about 3779.5, which is stored as 3779 dots per metre.
    image.setDotsPerMeterX(int(DotsPerInch / 0.0254));
    image.setDotsPerMeterY(int(DotsPerInch / 0.0254));
    return SaveOutcome::OfWrite(WholeFile::writeImage(fileName, image, "PNG"));
}

bool DiagramView::savePlotVectorImage(QCustomPlot *plot, const QString &fileName)
{
    // Only a name ending in ".pdf", in any case, gives a PDF; every other name gives an SVG.
    if (!fileName.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        return bool(savePlotSvg(plot, fileName));
    const QSize size = imageSizeOf(plot);
    return plot->savePdf(fileName, size.width(), size.height());
}

// The generator gives the drawing's width and height in millimetres, at a resolution
// that viewers do not agree on; in pixels (user units) it shows at the size it was
// drawn at everywhere.
static QByteArray withPixelSize(QByteArray svg, QSize size)
{
    static const QRegularExpression physicalSize(QStringLiteral("<svg\\s+width=\"[^\"]*\"\\s+height=\"[^\"]*\""));
    // Only the first 1024 bytes are searched. Latin-1 maps one byte to one character, so the
    // match's positions are byte positions in svg too.
    const QRegularExpressionMatch found = physicalSize.match(QString::fromLatin1(svg.left(1024)));
    if (found.hasMatch()) {
        // For an 800 x 600 drawing, the opening tag becomes <svg width="800" height="600".
        svg.replace(found.capturedStart(), found.capturedLength(),
                    QStringLiteral("<svg width=\"%1\" height=\"%2\"").arg(size.width()).arg(size.height()).toLatin1());
    }
    return svg;
}

SaveOutcome DiagramView::savePlotSvg(QCustomPlot *plot, const QString &fileName, QSize asked)
{
    return SaveOutcome::OfWrite(WholeFile::write(fileName, [plot, asked](QIODevice &device) {
               const QSize size = imageSizeOf(plot, asked);
               // The drawing goes to a buffer first, because its opening tag must be rewritten
               // before any byte reaches the file.
               QBuffer drawing;
               drawing.open(QIODevice::WriteOnly);
               QSvgGenerator svg;
               svg.setOutputDevice(&drawing);
               svg.setSize(size);
               svg.setViewBox(QRect(QPoint(0, 0), size));
               svg.setTitle(plot->objectName());
               QCPPainter painter;
               // Returning false tells WholeFile::write that the drawing failed.
               if (!painter.begin(&svg))
                   return false;
               plot->toPainter(&painter, size.width(), size.height());
               if (!painter.end())
                   return false;
               const QByteArray bytes = withPixelSize(drawing.data(), size);
               // A short write counts as a failure.
               return device.write(bytes) == bytes.size();
           }));
}

static void writeCsvRows(QTextStream &stream, QCustomPlot *plot)
{
    QVector<QVector<QCPGraphData>> points;
    for (int i = 0; i < plot->graphCount(); ++i) {
        QCPGraph *graph = plot->graph(i);
        // Each curve takes two columns, x and y, so the names are separated by two tabs.
        if (i > 0)
            stream << "\t\t";
        stream << graph->name();
        const QSharedPointer<QCPGraphDataContainer> data = graph->data();
        points.append(QVector<QCPGraphData>(data->constBegin(), data->constEnd()));
    }
    stream << '\n';
    // Rows go on until no curve has a point left. For curve A with 2 points and curve B with 1,
    // the second row is "xA\tyA\t\t", which leaves B's two fields empty.
    for (int row = 0;; ++row) {
        QString line;
        bool anyPoint = false;
        for (int j = 0; j < points.size(); ++j) {
            if (j > 0)
                line += QLatin1Char('\t');
            if (row < points.at(j).size()) {
                const QCPGraphData &point = points.at(j).at(row);
                // The numbers have 6 significant digits: 1234567 is written as 1.23457e+06.
                line += QString::number(point.key, 'g', 6) + QLatin1Char('\t')
                        + QString::number(point.value, 'g', 6);
                anyPoint = true;
            } else {
                line += QLatin1Char('\t');
            }
        }
        if (!anyPoint)
            break;
        stream << line << '\n';
    }
}

SaveOutcome DiagramView::writeCsv(const QString &fileName, QCustomPlot *plot)
{
    return SaveOutcome::OfWrite(WholeFile::write(fileName, [plot](QIODevice &device) {
        QTextStream stream(&device);
        writeCsvRows(stream, plot);
        stream.flush();
        // The status is read after the flush, so a write that fails during the flush is counted.
        return stream.status() == QTextStream::Ok;
    }));
}

void DiagramView::slotContextMenuRequest(QPoint pos)
{
    // sender() is the plot whose signal started this call.
    showContextMenu(sender(), pos);
}

void DiagramView::showContextMenu(QObject *requester, QPoint pos)
{
    auto *plot = qobject_cast<QCustomPlot *>(requester);
    // A requester that is not a plot clears contextPlot, so the slots do not act on an earlier
    // plot.
    contextPlot = plot;
    if (plot == nullptr)
        return;
    auto *menu = new QMenu(dialogParent);
    // The menu deletes itself when it closes, so each request creates a new one.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(QStringLiteral("zoom to fit"), menuReceiver, SLOT(slotZoomToFit()));
    menu->addAction(QStringLiteral("save image"), menuReceiver, SLOT(slotDiagramSaveImage()));
    menu->addAction(QStringLiteral("save data"), menuReceiver, SLOT(slotDiagramSaveCsv()));
    menu->addAction(QStringLiteral("save vector image"), menuReceiver, SLOT(slotDiagramSaveVectorImage()));
    menu->popup(plot->mapToGlobal(pos));
}

void DiagramView::slotZoomToFit()
{
    if (contextPlot.isNull())
        return;
    // This uses the plot's own rescaling over every point, not the bounds kept for each curve.
    contextPlot->rescaleAxes();
    contextPlot->replot();
}

void DiagramView::slotDiagramSaveImage()
{
    if (contextPlot.isNull())
        return;
    const QString fileName = chooseFile(
        dialogParent, {QStringLiteral("Save diagram as image"), QStringLiteral("PNG (*.png)"), QStringLiteral("png")});
    // contextPlot is checked again after the dialog, since the plot may have been deleted while
    // the dialog was open.
    if (!fileName.isEmpty() && !contextPlot.isNull())
        savePlotImage(contextPlot, fileName);
}

void DiagramView::slotDiagramSaveCsv()
{
    if (contextPlot.isNull())
        return;
    const QString fileName = chooseFile(
        dialogParent, {QStringLiteral("Save diagram data"), QStringLiteral("CSV (*.csv)"), QStringLiteral("csv")});
    if (!fileName.isEmpty() && !contextPlot.isNull())
        writeCsv(fileName, contextPlot);
}

void DiagramView::slotDiagramSaveVectorImage()
{
    if (contextPlot.isNull())
        return;
    const QString fileName = chooseFile(dialogParent, {QStringLiteral("Save diagram as vector image"),
                                                       QStringLiteral("SVG (*.svg);;PDF (*.pdf)"),
                                                       QStringLiteral("svg")});
    if (!fileName.isEmpty() && !contextPlot.isNull())
        savePlotVectorImage(contextPlot, fileName);
}

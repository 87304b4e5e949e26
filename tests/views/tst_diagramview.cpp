/*
 * Exercises DiagramView, which keeps one QCustomPlot per named diagram as a page of a QTabWidget,
 * colours curves from a palette and refits axes as data changes. Each test slot, and each row of a
 * data-driven slot, gets a fresh window, tab widget and view from init and loses them in cleanup.
 * The tests drive the view only through its public calls. They then inspect the tabs, pens, axis
 * ranges, written files, context menu and coordinate readout. The helpers above read saved SVG
 * back into stroke colours, point counts, texts and frame size, send synthetic mouse events, and
 * convert between axis coordinates and pixels.
 */
#include "diagramview.h"
#include "filecontents.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Thirteen colours handed to every view built in init. paletteOrder depends on both their order
// and their count, since a diagram's fourteenth curve comes back to the first entry. vectorImages
// looks for the first two as stroke colours in the saved SVG.
const QList<QColor> palette = {Qt::blue, Qt::red, Qt::green, Qt::darkYellow, Qt::cyan, Qt::magenta,
                               Qt::darkRed, Qt::darkGreen, Qt::darkBlue, Qt::darkCyan, Qt::darkMagenta,
                               Qt::gray, Qt::black};

// Lists the graph's x keys in the order its data container holds them, which is the order the
// ordering tests compare against.
QList<double> keys(QCPGraph *graph)
{
    QList<double> result;
    for (auto it = graph->data()->constBegin(); it != graph->data()->constEnd(); ++it)
        result << it->key;
    return result;
}

// The SVG's polylines as (stroke colour, number of points), the stroke taken from the
// nearest group that sets one, and the texts it holds; empty when it does not parse.
struct SvgContents
{
    // Each entry pairs the inherited stroke colour with the number of space-separated items in the
    // points attribute, one per point.
    QList<QPair<QString, int>> polylines;
    QStringList texts;
    // Set only when the reader got to the end without an XML error.
    bool parsed = false;
};

SvgContents readSvg(const QByteArray &bytes)
{
    SvgContents contents;
    QXmlStreamReader reader(bytes);
    // A stack of stroke colours, one per open element; the bottom entry is empty so last() always
    // has something to inherit, even at the root.
    QStringList strokes{QString()};
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const QString stroke = reader.attributes().value(QStringLiteral("stroke")).toString();
            // Every start element pushes either its own stroke or its parent's, so a polyline
            // inside a group with stroke #0000ff and no stroke of its own is recorded with
            // #0000ff.
            strokes.append(stroke.isEmpty() ? strokes.last() : stroke);
            if (reader.name() == QLatin1String("polyline")) {
                const QString points = reader.attributes().value(QStringLiteral("points")).toString();
                // simplified() folds runs of whitespace into single spaces, so "1,1  2,2\n3,3"
                // splits into three points.
                contents.polylines.append({strokes.last(), points.simplified().split(QLatin1Char(' ')).size()});
            } else if (reader.name() == QLatin1String("text")) {
                // readElementText() consumes the text element's end tag too, so the loop never
                // sees that end element; the explicit pop below keeps the stack balanced.
                contents.texts.append(reader.readElementText().simplified());
                strokes.removeLast();
            }
        } else if (reader.isEndElement()) {
            // Pops what the matching start element pushed.
            strokes.removeLast();
        }
    }
    contents.parsed = !reader.hasError();
    return contents;
}

// The root element's size attributes.
struct SvgFrame
{
    // Kept as the attribute text, so the tests compare against QString::number of the expected
    // size and an exact "0 0 w h" viewBox.
    QString width, height, viewBox;
};

SvgFrame readSvgFrame(const QByteArray &bytes)
{
    QXmlStreamReader reader(bytes);
    // Only the first start element is read; if it is not svg, all three strings come back empty
    // and no size comparison can pass.
    if (!reader.readNextStartElement() || reader.name() != QLatin1String("svg"))
        return {};
    const QXmlStreamAttributes attributes = reader.attributes();
    return {attributes.value(QStringLiteral("width")).toString(), attributes.value(QStringLiteral("height")).toString(),
            attributes.value(QStringLiteral("viewBox")).toString()};
}

void sendMouse(QWidget *widget, QEvent::Type type, QPoint position, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // The global position is derived from the widget, so handlers reading either position see the
    // same point.
    QMouseEvent event(type, position, widget->mapToGlobal(position), button, buttons, modifiers);
    // sendEvent delivers synchronously, so the plot has reacted by the time this returns and no
    // event-loop turn is needed.
    QApplication::sendEvent(widget, &event);
}

void drag(QWidget *widget, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers)
{
    sendMouse(widget, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, modifiers);
    // A move halfway gives the drag an intermediate step before its end; the moves name no button
    // of their own but report the left button as held.
    sendMouse(widget, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton, modifiers);
    sendMouse(widget, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, modifiers);
    // The release names the left button as its cause and reports no buttons held, which ends the
    // drag.
    sendMouse(widget, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, modifiers);
}

void movePointer(QWidget *widget, QPoint position)
{
    // No buttons held: a hover, which is what the coordinate readout follows.
    sendMouse(widget, QEvent::MouseMove, position, Qt::NoButton, Qt::NoButton);
}

// The pixel at axis coordinates (x, y) of the plot's bottom and left axes.
QPoint pixelAt(QCustomPlot *plot, double x, double y)
{
    // Rounding to whole pixels loses up to half a pixel in each direction, which is why the mouse
    // tests allow 1.5 pixels' worth of error.
    return QPoint(qRound(plot->xAxis->coordToPixel(x)), qRound(plot->yAxis->coordToPixel(y)));
}

// How far the coordinate of an axis moves from one pixel to the next around `value`.
double perPixel(QCPAxis *axis, double value)
{
    // Measured at the value's own pixel because on a logarithmic axis one pixel spans more
    // coordinate the larger the value is.
    const double pixel = axis->coordToPixel(value);
    // abs() because pixel rows grow downward while the y axis grows upward, which makes the
    // difference negative there.
    return std::abs(axis->pixelToCoord(pixel + 1) - axis->pixelToCoord(pixel));
}

QCPAxis *axisNamed(QCustomPlot *plot, const QString &name)
{
    // Any name other than "x" or "y", such as "y2", selects the right value axis.
    return name == "x" ? plot->xAxis : name == "y" ? plot->yAxis : plot->yAxis2;
}

QString plotTitle(QCustomPlot *plot)
{
    // The title is looked for only in the top-left cell of the layout; anything else there reads
    // as an empty title.
    auto *title = qobject_cast<QCPTextElement *>(plot->plotLayout()->element(0, 0));
    return title != nullptr ? title->text() : QString();
}

} // namespace

class TestDiagramView : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void diagramsGetOneTabEach();
    void deletingDiagramsRemovesTabs();
    void paletteOrder();
    void emptyPaletteDrawsBlack();
    void valueAxisChoice_data();
    void valueAxisChoice();
    void pointsStayOrderedByX();
    void setDataUsesShorterLength();
    void missingNamesChangeNothing();
    void axesMatchFullRescaleAfterEveryRequest_data();
    void axesMatchFullRescaleAfterEveryRequest();
    void clearAndDeleteAllKeepAxes();
    void dataFileOfExample();
    void dataFileFormats_data();
    void dataFileFormats();
    void imageIsPngWhateverTheExtension();
    void imageOfAPlotNeverPlacedHasAUsableSize();
    void replotsCoalescePerEventLoopTurn();
    void contextMenuEntriesAndZoomToFit();
    void contextMenuSaveCommands();
    void contextCommandsAfterDiagramDeleted();
    void vectorImages_data();
    void vectorImages();
    void savedSize_data();
    void savedSize();
    void axisLabelsReachTheAxes();
    void logarithmicAxes_data();
    void logarithmicAxes();
    void mouseDrag_data();
    void mouseDrag();
    void coordinateReadout_data();
    void coordinateReadout();

private:
    // Diagram d with curve c from (0, 0) to (10, 100), shown in a window, laid out.
    QCustomPlot *showDiagram();

    QWidget *window = nullptr;
    QTabWidget *tabs = nullptr;
    DiagramView *view = nullptr;
    // One directory for every test function, removed with the test object; files from earlier
    // tests stay in it, so tests use distinct file names.
    QTemporaryDir dir;
};

void TestDiagramView::init()
{
    // init runs before every test function and every data row, so each starts with no diagrams,
    // tabs or palette position left over.
    window = new QWidget;
    tabs = new QTabWidget(window);
    // The tab widget and the window are both passed to the view; the tests then look at the tabs
    // to see what the view did.
    view = new DiagramView(tabs, palette, window);
}

void TestDiagramView::cleanup()
{
    // The view is deleted while the tab widget and window it was built on still exist; deleting
    // the window then takes the tabs and any plot pages still in them.
    delete view;
    delete window;
}

QCustomPlot *TestDiagramView::showDiagram()
{
    // A curve from (0, 0) to (10, 100) gives the mouse tests a known range to compute pixels from.
    view->newDiagram("d");
    view->newCurve("d", "c", 1);
    view->setData("d", "c", {0, 10}, {0, 100});
    // The tab widget sits in no layout, so it is sized by hand to match the window.
    tabs->setGeometry(0, 0, 530, 410);
    window->resize(530, 410);
    window->show();
    // Returns null when the window never becomes exposed; callers QVERIFY the result.
    if (!QTest::qWaitForWindowExposed(window))
        return nullptr;
    QCustomPlot *plot = view->plot("d");
    // A replot lays out the axis rect at its final size, so coordToPixel and pixelToCoord
    // afterwards match what is on screen.
    plot->replot();
    return plot;
}

void TestDiagramView::diagramsGetOneTabEach()
{
    view->newDiagram("A");
    // The second "A" is a duplicate and adds no tab.
    view->newDiagram("A");
    view->newDiagram("B");
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->tabText(0), QStringLiteral("A"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("B"));
    // Adding tabs keeps the first one current.
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(tabs->widget(1), view->plot("B"));
    QCOMPARE(plotTitle(view->plot("A")), QStringLiteral("A"));
    QCOMPARE(plotTitle(view->plot("B")), QStringLiteral("B"));
    QCustomPlot *plot = view->plot("A");
    // Exactly these interactions: dragging and wheel-zooming the ranges and selecting axes,
    // nothing more.
    QCOMPARE(plot->interactions(), QCP::iRangeDrag | QCP::iRangeZoom | QCP::iSelectAxes);
    QVERIFY(plot->legend->visible());
    // With this policy Qt emits customContextMenuRequested instead of showing a default menu; the
    // tests call showContextMenu directly in its place.
    QCOMPARE(plot->contextMenuPolicy(), Qt::CustomContextMenu);
    // Names are case sensitive: "a" finds nothing.
    QVERIFY(view->plot("a") == nullptr);
}

void TestDiagramView::deletingDiagramsRemovesTabs()
{
    view->newDiagram("A");
    view->newDiagram("B");
    view->newDiagram("C");
    // QPointer turns null when the plot object is destroyed, which shows deleteDiagram deletes the
    // widget rather than only removing its tab.
    QPointer<QCustomPlot> b = view->plot("B");
    view->deleteDiagram("B");
    QVERIFY(b.isNull());
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->tabText(1), QStringLiteral("C"));
    // Deleting a name that is already gone changes nothing.
    view->deleteDiagram("B");
    view->deleteAllDiagrams();
    QCOMPARE(tabs->count(), 0);
    QVERIFY(view->plot("A") == nullptr);
    // After deleteAllDiagrams the name "A" is free again.
    view->newDiagram("A");
    QCOMPARE(tabs->count(), 1);
}

void TestDiagramView::paletteOrder()
{
    view->newDiagram("d");
    for (const char *name : {"b", "r", "g"})
        view->newCurve("d", name, 1);
    QCOMPARE(view->curve("d", "b")->pen().color(), QColor(Qt::blue));
    QCOMPARE(view->curve("d", "r")->pen().color(), QColor(Qt::red));
    QCOMPARE(view->curve("d", "g")->pen().color(), QColor(Qt::green));
    // Width 0 is a cosmetic pen, one pixel wide whatever the painter's transform.
    QCOMPARE(view->curve("d", "g")->pen().widthF(), 0.0);
    // A deleted curve's colour is not handed out again.
    view->deleteCurve("d", "r");
    // Three colours have been handed out, so "next" takes the fourth, darkYellow, even though
    // red's curve is gone.
    view->newCurve("d", "next", 1);
    QCOMPARE(view->curve("d", "next")->pen().color(), QColor(Qt::darkYellow));
    // A duplicate name changes nothing and uses no colour.
    view->newCurve("d", "next", 2);
    QCOMPARE(view->plot("d")->graphCount(), 3);
    view->newCurve("d", "after", 1);
    // The rejected duplicate took no colour, so "after" gets the fifth, cyan.
    QCOMPARE(view->curve("d", "after")->pen().color(), QColor(Qt::cyan));
    view->deleteAllCurves("d");
    QCOMPARE(view->plot("d")->graphCount(), 0);
    // deleteAllCurves sets the palette position back to the start, so this curve is blue again.
    view->newCurve("d", "b", 1);
    QCOMPARE(view->curve("d", "b")->pen().color(), QColor(Qt::blue));
    // The 14th curve starts the palette again.
    for (int i = 1; i < 13; ++i)
        view->newCurve("d", QString::number(i), 1);
    // "b" took the first colour, so "1" to "12" take the second to the thirteenth, and "12" lands
    // on black, the last one.
    QCOMPARE(view->curve("d", "12")->pen().color(), QColor(Qt::black));
    view->newCurve("d", "14th", 1);
    QCOMPARE(view->curve("d", "14th")->pen().color(), QColor(Qt::blue));
    // Each diagram has its own palette position.
    view->newDiagram("e");
    view->newCurve("e", "first", 1);
    QCOMPARE(view->curve("e", "first")->pen().color(), QColor(Qt::blue));
}

void TestDiagramView::emptyPaletteDrawsBlack()
{
    const QList<QColor> none;
    QWidget owner;
    // bare is declared after owner, so it is destroyed first, while the tab widget that owner
    // holds still exists.
    DiagramView bare(new QTabWidget(&owner), none, &owner);
    bare.newDiagram("d");
    bare.newCurve("d", "first", 1);
    bare.newCurve("d", "second", 2);
    // With no colours at all, every curve falls back to black.
    QCOMPARE(bare.curve("d", "first")->pen().color(), QColor(Qt::black));
    QCOMPARE(bare.curve("d", "second")->pen().color(), QColor(Qt::black));
}

void TestDiagramView::valueAxisChoice_data()
{
    QTest::addColumn<int>("yAxis");
    QTest::addColumn<bool>("right");
    // Only 2 selects the right axis; 1, 7, 0 and -2 all fall back to the left one.
    QTest::newRow("1") << 1 << false;
    QTest::newRow("2") << 2 << true;
    QTest::newRow("7") << 7 << false;
    QTest::newRow("0") << 0 << false;
    QTest::newRow("-2") << -2 << false;
}

void TestDiagramView::valueAxisChoice()
{
    QFETCH(int, yAxis);
    QFETCH(bool, right);
    view->newDiagram("d");
    QCustomPlot *plot = view->plot("d");
    // The right axis stays hidden until a curve is put on it.
    QVERIFY(!plot->yAxis2->visible());
    view->newCurve("d", "c", yAxis);
    QCOMPARE(view->curve("d", "c")->valueAxis(), right ? plot->yAxis2 : plot->yAxis);
    QCOMPARE(view->curve("d", "c")->keyAxis(), plot->xAxis);
    QCOMPARE(plot->yAxis2->visible(), right);
    view->deleteCurve("d", "c");
    // Deleting that curve leaves the right axis visible.
    QCOMPARE(plot->yAxis2->visible(), right);
}

void TestDiagramView::pointsStayOrderedByX()
{
    view->newDiagram("d");
    view->newCurve("d", "c", 1);
    // Points arrive out of order and are placed by x; the two points at x 2 keep their arrival
    // order, 20 before 21.
    view->appendData("d", "c", 3, 30);
    view->appendData("d", "c", 1, 10);
    view->appendData("d", "c", 2, 20);
    view->appendData("d", "c", 2, 21);
    QCOMPARE(keys(view->curve("d", "c")), (QList<double>{1, 2, 2, 3}));
    const QString file = dir.filePath("order.csv");
    view->saveCsv("d", file);
    // The data file starts with the curve's name, then has one tab-separated x, y line per point
    // in x order.
    QCOMPARE(FileContents(file), QByteArray("c\n1\t10\n2\t20\n2\t21\n3\t30\n"));
}

void TestDiagramView::setDataUsesShorterLength()
{
    view->newDiagram("d");
    view->newCurve("d", "c", 1);
    view->appendData("d", "c", 100, 100);
    // Three x values but two y values: only (3, 30) and (1, 10) are used, sorted to x 1 then 3,
    // and the point appended before is gone.
    view->setData("d", "c", {3, 1, 2}, {30, 10});
    QCOMPARE(keys(view->curve("d", "c")), (QList<double>{1, 3}));
    QCOMPARE(view->curve("d", "c")->data()->at(0)->value, 10.0);
    // Equal x values keep their given order, however many there are.
    QVector<double> x, y;
    // Alternating x 5 and 1 with y rising by index, so a stable sort leaves y increasing within
    // each x.
    for (int i = 0; i < 100; ++i) {
        x << (i % 2 == 0 ? 5 : 1);
        y << i;
    }
    view->setData("d", "c", x, y);
    QCPGraphDataContainer &data = *view->curve("d", "c")->data();
    for (int i = 1; i < data.size(); ++i) {
        if (data.at(i)->key == data.at(i - 1)->key)
            QVERIFY(data.at(i)->value > data.at(i - 1)->value);
    }
    // Empty vectors empty the curve.
    view->setData("d", "c", {}, {});
    QVERIFY(view->curve("d", "c")->data()->isEmpty());
}

void TestDiagramView::missingNamesChangeNothing()
{
    const QString file = dir.filePath("missing.csv");
    // A curve on a diagram that does not exist is not created, and neither is the diagram.
    view->newCurve("nowhere", "c", 1);
    view->appendData("nowhere", "c", 1, 1);
    view->saveCsv("nowhere", file);
    view->saveImage("nowhere", dir.filePath("missing.png"), 0, 0);
    view->deleteAllCurves("nowhere");
    view->deleteDiagram("nowhere");
    view->newDiagram("d");
    view->newCurve("d", "c", 1);
    // Every call passes over curve names that the diagram does not have.
    view->appendData("d", "other", 1, 1);
    view->setData("d", "other", {1}, {1});
    view->clearData("d", "other");
    view->deleteCurve("d", "other");
    // "D" differs from "d" only in case and so names a different, missing diagram.
    view->appendData("D", "c", 1, 1);
    QCOMPARE(tabs->count(), 1);
    QCOMPARE(view->plot("d")->graphCount(), 1);
    QVERIFY(view->curve("d", "c")->data()->isEmpty());
    // Neither save wrote a file for the missing diagram.
    QVERIFY(!QFile::exists(file));
    QVERIFY(!QFile::exists(dir.filePath("missing.png")));
}

// Each step: "append curve x y", "set curve x1,x2 y1,y2", "delete curve".
void TestDiagramView::axesMatchFullRescaleAfterEveryRequest_data()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Besides the three step kinds above, "log axis" and "linear axis" switch the x, y or y2 axis
    // between scales through setLogScale.
    QTest::addColumn<QStringList>("steps");
    // special is the number every S in the row's steps is read as: NaN or 1e300, and 0 where no S
    // appears.
    QTest::addColumn<double>("special");
    QTest::newRow("appends on both axes")
        << QStringList{"append l 1 5", "append l -3 2", "append r 10 -100", "append r 0.5 7", "append l 2 9"} << 0.0;
    QTest::newRow("single point keeps span, centred") << QStringList{"append l 4 4", "append r 4 8"} << 0.0;
    QTest::newRow("constant values") << QStringList{"set l 1,2,3 5,5,5"} << 0.0;
    QTest::newRow("set replaces bounds") << QStringList{"set l 1,2 100,200", "set l 5,6 1,2"} << 0.0;
    QTest::newRow("delete curve refits to the rest")
        << QStringList{"append l 0 0", "append l 1 1", "append r 50 500", "delete r"} << 0.0;
    QTest::newRow("not-a-number values are passed over")
        << QStringList{"append l 1 1", "append l 2 S", "append l 3 2", "append l 9 S"} << nan;
    QTest::newRow("huge values") << QStringList{"append l 1 S", "append l 2 1"} << 1e300;
    QTest::newRow("logarithmic axes fit the positive points")
        << QStringList{"log y", "append l 1 0", "append l 2 -5", "append l 3 10", "append l 4 1000",
                       "log x", "append r 0.5 7", "append r -1 3", "log y2", "append r 2 -4"}
        << 0.0;
    QTest::newRow("one positive point on a logarithmic axis")
        << QStringList{"log y", "append l 4 100", "append l 5 -1"} << 0.0;
    QTest::newRow("no positive point on a logarithmic axis") << QStringList{"log y", "append l 1 -3"} << 0.0;
    QTest::newRow("linear again") << QStringList{"log y", "append l 1 -5", "append l 2 50", "linear y"} << 0.0;
}

// After every single step, not only at the end, each axis must already hold the range a full
// rescaleAxes would set. Any difference in bounds, margins, or how the view treats NaN or
// non-positive values on a logarithmic axis shows up as a mismatch.
void TestDiagramView::axesMatchFullRescaleAfterEveryRequest()
{
    QFETCH(QStringList, steps);
    QFETCH(double, special);
    view->newDiagram("d");
    view->newCurve("d", "l", 1);
    view->newCurve("d", "r", 2);
    QCustomPlot *plot = view->plot("d");
    auto number = [special](const QString &text) { return text == "S" ? special : text.toDouble(); };
    // Splits a comma list such as "1,2,3" into a vector for setData.
    auto numbers = [&number](const QString &text) {
        QVector<double> result;
        for (const QString &part : text.split(','))
            result << number(part);
        return result;
    };
    for (const QString &step : steps) {
        const QStringList w = step.split(' ');
        if (w[0] == "append")
            view->appendData("d", w[1], number(w[2]), number(w[3]));
        else if (w[0] == "set")
            view->setData("d", w[1], numbers(w[2]), numbers(w[3]));
        else if (w[0] == "delete")
            view->deleteCurve("d", w[1]);
        else if (w[0] == "log" || w[0] == "linear")
            view->setLogScale("d", w[1], w[0] == "log");
        // All axes of the rect, including any that are hidden, are checked in the rect's own
        // order.
        const QList<QCPAxis *> axes = plot->axisRect()->axes();
        QList<QCPRange> ours;
        for (QCPAxis *axis : axes)
            ours << axis->range();
        // rescaleAxes changes the ranges in place, which is why the view's ranges were copied
        // first; after a passing step the two agree, so the next step still starts from the view's
        // own ranges.
        plot->rescaleAxes();
        for (int i = 0; i < axes.size(); ++i) {
            // The message names the step, the axis index and both ranges.
            QVERIFY2(ours[i] == axes[i]->range(),
                     qPrintable(QStringLiteral("%1, axis %2: %3..%4, full rescale %5..%6")
                                    .arg(step).arg(i).arg(ours[i].lower).arg(ours[i].upper)
                                    .arg(axes[i]->range().lower).arg(axes[i]->range().upper)));
        }
    }
}

void TestDiagramView::clearAndDeleteAllKeepAxes()
{
    view->newDiagram("d");
    view->newCurve("d", "c", 1);
    view->setData("d", "c", {1, 2}, {10, 20});
    QCustomPlot *plot = view->plot("d");
    const QCPRange x = plot->xAxis->range();
    const QCPRange y = plot->yAxis->range();
    // setData fitted x to the points' bounds, 1 to 2.
    QCOMPARE(x, QCPRange(1, 2));
    view->clearData("d", "c");
    QVERIFY(view->curve("d", "c")->data()->isEmpty());
    // Clearing the data leaves the ranges where they were.
    QCOMPARE(plot->xAxis->range(), x);
    view->deleteAllCurves("d");
    // Deleting every curve leaves them too.
    QCOMPARE(plot->yAxis->range(), y);
    // A new curve does not refit the axes either.
    view->newCurve("d", "c", 1);
    QCOMPARE(plot->xAxis->range(), x);
}

void TestDiagramView::dataFileOfExample()
{
    view->newDiagram("d");
    view->newCurve("d", "a", 1);
    view->newCurve("d", "b", 2);
    view->appendData("d", "a", 1, 2);
    view->appendData("d", "a", 3, 4);
    view->appendData("d", "b", 5, 6);
    const QString file = dir.filePath("example.csv");
    view->saveCsv("d", file);
    // Two columns per curve, with the name over the x column; row n holds each curve's n-th point,
    // and a curve with fewer points leaves both its cells empty, so row two reads 3, 4 and two
    // empty cells.
    QCOMPARE(FileContents(file), QByteArray("a\t\tb\n1\t2\t5\t6\n3\t4\t\t\n"));
}

void TestDiagramView::dataFileFormats_data()
{
    QTest::addColumn<QVector<double>>("x");
    QTest::addColumn<QVector<double>>("y");
    QTest::addColumn<QByteArray>("text");
    // Numbers are written with six significant digits in the shorter of plain and exponent form:
    // 3.14159265 becomes 3.14159, 1234567 becomes 1.23457e+06, and 1e6 becomes 1e+06.
    QTest::newRow("six significant digits")
        << QVector<double>{0.1, 3.14159265, 1e6} << QVector<double>{1.23456789e-5, -2.5, 1234567}
        << QByteArray("c\n0.1\t1.23457e-05\n3.14159\t-2.5\n1e+06\t1.23457e+06\n");
    // A curve without points still writes its header line.
    QTest::newRow("no points") << QVector<double>{} << QVector<double>{} << QByteArray("c\n");
}

void TestDiagramView::dataFileFormats()
{
    QFETCH(QVector<double>, x);
    QFETCH(QVector<double>, y);
    QFETCH(QByteArray, text);
    view->newDiagram("d");
    view->newCurve("d", "c", 1);
    view->setData("d", "c", x, y);
    const QString file = dir.filePath("formats.csv");
    view->saveCsv("d", file);
    QCOMPARE(FileContents(file), text);
    view->deleteAllCurves("d");
    view->saveCsv("d", file);
    // With no curves left, the file is a single empty header line.
    QCOMPARE(FileContents(file), QByteArray("\n"));
    // A path into a folder that does not exist writes nothing and creates no folder.
    view->saveCsv("d", dir.filePath("no/such/folder.csv"));
    QVERIFY(!QFile::exists(dir.filePath("no")));
}

void TestDiagramView::imageIsPngWhateverTheExtension()
{
    view->newDiagram("d");
    view->newCurve("d", "c", 1);
    view->setData("d", "c", {0, 1}, {0, 1});
    view->plot("d")->resize(320, 240);
    const QString file = dir.filePath("diagram.jpg");
    // 0 x 0 asks for no particular size, so the plot's own 320 x 240 is used.
    view->saveImage("d", file, 0, 0);
    // The first eight bytes are the PNG signature, whatever the .jpg name says.
    QCOMPARE(FileContents(file).left(8), QByteArray("\x89PNG\r\n\x1a\n", 8));
    const QImage image(file, "png");
    QCOMPARE(image.size(), QSize(320, 240));
    // The alpha byte is forced opaque before comparing, so only the colour near the top-left
    // corner counts: white.
    QCOMPARE(image.pixel(1, 1) | 0xff000000, qRgb(255, 255, 255));
    view->saveImage("d", dir.filePath("no/such/folder.png"), 0, 0);
    QVERIFY(!QFile::exists(dir.filePath("no")));
}

void TestDiagramView::imageOfAPlotNeverPlacedHasAUsableSize()
{
    view->newDiagram("d");
    view->newCurve("d", "c", 1);
    view->setData("d", "c", {0, 1}, {0, 1});
    const QString file = dir.filePath("unplaced.png");
    view->saveImage("d", file, 0, 0);
    // A plot never placed in a shown window still yields an image of the view's fixed fallback
    // size.
    QCOMPARE(QImage(file, "png").size(), DiagramView::UnplacedImageSize);
}

void TestDiagramView::replotsCoalescePerEventLoopTurn()
{
    view->newDiagram("d");
    view->newCurve("d", "c", 1);
    QCustomPlot *plot = view->plot("d");
    // Flushes any replot already queued by creating the diagram and curve, so the spy starts
    // counting from a quiet state.
    QCoreApplication::processEvents();
    QSignalSpy replots(plot, &QCustomPlot::afterReplot);
    for (int i = 0; i < 1000; ++i)
        view->appendData("d", "c", i, i * i);
    // A thousand appends trigger no replot on the spot.
    QCOMPARE(replots.count(), 0);
    QCoreApplication::processEvents();
    // One turn of the event loop brings exactly one replot covering all thousand points.
    QCOMPARE(replots.count(), 1);
    QCOMPARE(plot->xAxis->range(), QCPRange(0, 999));
    // The last point is (999, 998001), so the fit runs from 0 to 999 * 999.
    QCOMPARE(plot->yAxis->range(), QCPRange(0, 999 * 999));
}

void TestDiagramView::contextMenuEntriesAndZoomToFit()
{
    view->newDiagram("d");
    view->newCurve("d", "c", 1);
    view->setData("d", "c", {0, 10}, {0, 5});
    QCustomPlot *plot = view->plot("d");
    // What a user's drag and zoom leave behind.
    plot->xAxis->setRange(100, 101);
    plot->yAxis->setRange(-7, -6);
    view->showContextMenu(plot, QPoint(5, 5));
    // The view remembers which plot the menu was opened for; the menu's slots act on that plot.
    QCOMPARE(view->contextMenuPlot(), plot);
    // The menu is found as a child of the window.
    QMenu *menu = window->findChild<QMenu *>();
    QVERIFY(menu != nullptr);
    QStringList texts;
    for (QAction *action : menu->actions())
        texts << action->text();
    QCOMPARE(texts, (QStringList{"zoom to fit", "save image", "save data", "save vector image"}));
    // Zoom to fit carries no keyboard shortcut.
    QVERIFY(menu->actions().at(0)->shortcut().isEmpty());
    menu->actions().at(0)->trigger();
    // Zoom to fit brings both axes back to the data's bounds.
    QCOMPARE(plot->xAxis->range(), QCPRange(0, 10));
    QCOMPARE(plot->yAxis->range(), QCPRange(0, 5));
    menu->close();
    // QTRY_VERIFY keeps the event loop running while it polls, allowing for the closed menu to be
    // removed only later.
    QTRY_VERIFY(window->findChild<QMenu *>() == nullptr);
    // Anything but a plot asking opens nothing.
    view->showContextMenu(tabs, QPoint());
    // The remembered plot is cleared as well.
    QVERIFY(view->contextMenuPlot() == nullptr);
    QVERIFY(window->findChild<QMenu *>() == nullptr);
}

void TestDiagramView::contextMenuSaveCommands()
{
    QString answer;
    QList<FileDialogRequest> asked;
    // The chooser replaces a file dialog: it must be parented on the window, records each request
    // and returns answer as the chosen path.
    view->setFileChooser([&](QWidget *parent, const FileDialogRequest &request) {
        Q_ASSERT(parent == window);
        asked << request;
        return answer;
    });
    view->newDiagram("d");
    view->newCurve("d", "c", 1);
    view->appendData("d", "c", 1, 2);
    // Opens the menu so the save slots have a plot to act on.
    view->showContextMenu(view->plot("d"), QPoint());

    answer = dir.filePath("menu.csv");
    // The chosen name already ends in .csv.
    view->slotDiagramSaveCsv();
    QCOMPARE(FileContents(answer), QByteArray("c\n1\t2\n"));
    answer = dir.filePath("menu.png");
    view->slotDiagramSaveImage();
    // QImage detects the format from the contents, so a readable image is enough here.
    QVERIFY(!QImage(answer).isNull());
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked[0].caption, QStringLiteral("Save diagram data"));
    QCOMPARE(asked[0].filter, QStringLiteral("CSV (*.csv)"));
    QCOMPARE(asked[0].defaultSuffix, QStringLiteral("csv"));
    QCOMPARE(asked[1].caption, QStringLiteral("Save diagram as image"));
    QCOMPARE(asked[1].filter, QStringLiteral("PNG (*.png)"));
    QCOMPARE(asked[1].defaultSuffix, QStringLiteral("png"));
    // Cancelled: nothing written.
    answer.clear();
    view->slotDiagramSaveCsv();
    view->slotDiagramSaveImage();
    // Still only menu.csv and menu.png: an empty answer counts as a cancel, and nothing else named
    // menu.* exists yet because vectorImages runs later.
    QCOMPARE(QDir(dir.path()).entryList({"menu.*"}).size(), 2);
}

void TestDiagramView::contextCommandsAfterDiagramDeleted()
{
    bool asked = false;
    view->setFileChooser([&](QWidget *, const FileDialogRequest &) {
        asked = true;
        return dir.filePath("late.csv");
    });
    view->newDiagram("d");
    // The menu is opened for d, then d is deleted underneath it.
    view->showContextMenu(view->plot("d"), QPoint());
    view->deleteDiagram("d");
    QVERIFY(view->contextMenuPlot() == nullptr);
    // With no remembered plot, each slot does nothing and never asks for a file.
    view->slotZoomToFit();
    view->slotDiagramSaveCsv();
    view->slotDiagramSaveImage();
    QVERIFY(!asked);
    QVERIFY(!QFile::exists(dir.filePath("late.csv")));
}

// Each row: how the vector image is saved and the file name. The SVG holds each
// curve as one polyline through all its points and its texts as text; the PDF is one.
void TestDiagramView::vectorImages_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("name");
    QTest::newRow("script's save_svg") << "request" << "curves.svg";
    QTest::newRow("script's save_svg, other extension") << "request" << "curves.pdf";
    QTest::newRow("menu, SVG") << "menu" << "menu.svg";
    QTest::newRow("menu, PDF") << "menu" << "menu.pdf";
}

void TestDiagramView::vectorImages()
{
    QFETCH(QString, how);
    QFETCH(QString, name);
    const QString file = dir.filePath(name);
    view->setFileChooser([&](QWidget *, const FileDialogRequest &request) {
        // Both ways of asking offer SVG and PDF in one filter.
        Q_ASSERT(request.filter == QStringLiteral("SVG (*.svg);;PDF (*.pdf)"));
        return file;
    });
    view->newDiagram("Growth");
    view->newCurve("Growth", "squares", 1);
    view->newCurve("Growth", "line", 1);
    view->setData("Growth", "squares", {1, 2, 3, 4}, {1, 4, 9, 16});
    view->setData("Growth", "line", {1, 2, 3, 4}, {1, 2, 3, 4});
    // From the menu the format follows the chosen file's extension, while saveSvg writes SVG even
    // to a .pdf name, which is why only the menu's PDF row skips the SVG checks.
    if (how == "menu") {
        view->showContextMenu(view->plot("Growth"), QPoint());
        view->slotDiagramSaveVectorImage();
    } else {
        view->saveSvg("Growth", file, 0, 0);
    }
    const QByteArray bytes = FileContents(file);
    if (how == "menu" && name.endsWith(".pdf")) {
        QVERIFY(bytes.startsWith("%PDF"));
        // Only the PDF header is checked.
        return;
    }
    const SvgContents svg = readSvg(bytes);
    QVERIFY(svg.parsed);
    // Each of the first two palette colours, in the #rrggbb form QColor::name() gives, must stroke
    // exactly one polyline with all four points.
    for (const QColor &colour : {palette.at(0), palette.at(1)}) {
        int throughAllPoints = 0;
        for (const auto &polyline : svg.polylines)
            throughAllPoints += polyline.first == colour.name() && polyline.second == 4 ? 1 : 0;
        QCOMPARE(throughAllPoints, 1);
    }
    // The title and both curve names must appear as text elements.
    for (const char *text : {"Growth", "squares", "line"})
        QVERIFY2(svg.texts.contains(QLatin1String(text)), qPrintable(svg.texts.join('|')));
}

// Each row: the format, the size asked for (0 x 0: none), whether the diagram was shown,
// and the size expected (invalid: the size the diagram shows).
void TestDiagramView::savedSize_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QSize>("asked");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QSize>("expected");
    // Every case runs once for SVG and once for PNG; the row names carry the format.
    for (const QString format : {"svg", "png"}) {
        const auto row = [&format](const char *name) { return (format + ", " + name).toLatin1(); };
        QTest::newRow(row("size asked, never shown").constData())
            << format << QSize(1000, 250) << false << QSize(1000, 250);
        QTest::newRow(row("size asked, shown").constData()) << format << QSize(1000, 250) << true << QSize(1000, 250);
        QTest::newRow(row("one pixel").constData()) << format << QSize(1, 1) << false << QSize(1, 1);
        // Nothing asked and never shown: 800 x 600.
        QTest::newRow(row("never shown").constData()) << format << QSize(0, 0) << false << QSize(800, 600);
        // Nothing asked but shown: an invalid expected size means the plot's size on screen.
        QTest::newRow(row("as shown").constData()) << format << QSize(0, 0) << true << QSize();
    }
}

void TestDiagramView::savedSize()
{
    QFETCH(QString, format);
    QFETCH(QSize, asked);
    QFETCH(bool, shown);
    QFETCH(QSize, expected);
    view->newDiagram("d");
    view->newCurve("d", "c", 1);
    view->setData("d", "c", {0, 1}, {0, 1});
    QCustomPlot *plot = view->plot("d");
    if (shown) {
        tabs->setGeometry(0, 0, 530, 410);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }
    // Taken before saving, to compare with afterwards.
    const QSize before = plot->size();
    if (!expected.isValid()) {
        expected = before;
        // The plot is narrower than the 530-pixel tab widget it sits in, yet wider than 400, so it
        // really was laid out in the window.
        QVERIFY2(expected.width() > 400 && expected.width() < 530, qPrintable(QString::number(expected.width())));
    }
    const QString file = dir.filePath("sized." + format);
    if (format == "svg") {
        QVERIFY(bool(view->saveSvg("d", file, asked.width(), asked.height())));
        const SvgFrame frame = readSvgFrame(FileContents(file));
        // Width, height and viewBox all carry the same pixel size.
        QCOMPARE(frame.width, QString::number(expected.width()));
        QCOMPARE(frame.height, QString::number(expected.height()));
        QCOMPARE(frame.viewBox, QStringLiteral("0 0 %1 %2").arg(expected.width()).arg(expected.height()));
        QVERIFY(readSvg(FileContents(file)).parsed);
    } else {
        QVERIFY(bool(view->saveImage("d", file, asked.width(), asked.height())));
        QCOMPARE(QImage(file, "png").size(), expected);
    }
    // The diagram on screen keeps its size.
    QCOMPARE(plot->size(), before);
}

void TestDiagramView::axisLabelsReachTheAxes()
{
    view->newDiagram("d");
    view->newCurve("d", "voltage", 1);
    view->newCurve("d", "current", 2);
    view->setData("d", "voltage", {0, 1}, {0, 5});
    view->setData("d", "current", {0, 1}, {50, 0});
    // Labels for the bottom, left and right axes, in that order.
    view->setAxisLabels("d", "time / s", "voltage / V", "current / mA");
    QCustomPlot *plot = view->plot("d");
    QCOMPARE(plot->xAxis->label(), QStringLiteral("time / s"));
    QCOMPARE(plot->yAxis->label(), QStringLiteral("voltage / V"));
    QCOMPARE(plot->yAxis2->label(), QStringLiteral("current / mA"));
    const QString file = dir.filePath("labels.svg");
    QVERIFY(bool(view->saveSvg("d", file, 0, 0)));
    const SvgContents svg = readSvg(FileContents(file));
    // Each label appears as text in the exported SVG.
    for (const char *label : {"time / s", "voltage / V", "current / mA"})
        QVERIFY2(svg.texts.contains(QLatin1String(label)), qPrintable(svg.texts.join('|')));
    // An empty string clears a label.
    view->setAxisLabels("d", "t", "U", QString());
    QCOMPARE(plot->xAxis->label(), QStringLiteral("t"));
    QCOMPARE(plot->yAxis2->label(), QString());
    // An unknown diagram changes no labels anywhere.
    view->setAxisLabels("nowhere", "a", "b", "c");
    QCOMPARE(plot->yAxis->label(), QStringLiteral("U"));
}

// Each row: the axis made logarithmic, the curve's points, and the ticks expected
// between the least and the greatest positive coordinate on that axis.
void TestDiagramView::logarithmicAxes_data()
{
    QTest::addColumn<QString>("axis");
    QTest::addColumn<QVector<double>>("x");
    QTest::addColumn<QVector<double>>("y");
    QTest::addColumn<QVector<double>>("ticks");
    // 1 to 1e6: one tick per power of ten.
    const QVector<double> powers{1, 10, 100, 1e3, 1e4, 1e5, 1e6};
    QTest::newRow("y, six powers of ten") << "y" << QVector<double>{0, 1, 2, 3} << QVector<double>{1, 20, 3e4, 1e6}
                                          << powers;
    QTest::newRow("x, six powers of ten") << "x" << QVector<double>{1, 50, 1e6} << QVector<double>{0, 1, 2} << powers;
    QTest::newRow("y2, a thousandth to a thousand")
        << "y2" << QVector<double>{0, 1, 2} << QVector<double>{1e-3, 0.5, 1e3}
        << QVector<double>{1e-3, 1e-2, 0.1, 1, 10, 100, 1e3};
    // Only 1, 100 and 1e4 are positive, so the axis spans 1 to 1e4.
    QTest::newRow("y, zero and negative values left out")
        << "y" << QVector<double>{0, 1, 2, 3, 4} << QVector<double>{-5, 0, 1, 100, 1e4}
        << QVector<double>{1, 10, 100, 1e3, 1e4};
    // Only the keys 10 and 1e3 are positive.
    QTest::newRow("x, zero and negative keys left out")
        << "x" << QVector<double>{-10, 0, 10, 1e3} << QVector<double>{1, 2, 3, 4} << QVector<double>{10, 100, 1e3};
}

void TestDiagramView::logarithmicAxes()
{
    QFETCH(QString, axis);
    QFETCH(QVector<double>, x);
    QFETCH(QVector<double>, y);
    QFETCH(QVector<double>, ticks);
    view->newDiagram("d");
    // A y2 row puts the curve on the right axis.
    view->newCurve("d", "c", axis == "y2" ? 2 : 1);
    view->setData("d", "c", x, y);
    view->setLogScale("d", axis, true);
    QCustomPlot *plot = view->plot("d");
    QCPAxis *logAxis = axisNamed(plot, axis);
    // Ticks are computed on replot, so the tick vectors are read after it.
    plot->replot();
    QCOMPARE(logAxis->scaleType(), QCPAxis::stLogarithmic);
    // The logarithmic range is exactly the least to the greatest positive coordinate, which are
    // the first and last expected ticks.
    QCOMPARE(logAxis->range(), QCPRange(ticks.first(), ticks.last()));
    QVector<double> inRange;
    QStringList labels;
    for (int i = 0; i < logAxis->tickVector().size(); ++i) {
        const double tick = logAxis->tickVector().at(i);
        // Ticks outside that span are dropped; the 1e-9 relative margin lets a tick computed as
        // 999.9999999 still count as 1e3.
        if (tick >= ticks.first() * (1 - 1e-9) && tick <= ticks.last() * (1 + 1e-9)) {
            inRange << tick;
            labels << logAxis->tickVectorLabels().at(i);
        }
    }
    QCOMPARE(inRange.size(), ticks.size());
    for (int i = 0; i < ticks.size(); ++i) {
        QVERIFY2(qFuzzyCompare(inRange[i], ticks[i]), qPrintable(QString::number(inRange[i])));
        // All in one form, which the axis draws as a raised power of ten.
        const QString power = QStringLiteral("1e%1%2").arg(ticks[i] < 1 ? '-' : '+').arg(
            qRound(std::abs(std::log10(ticks[i]))), 2, 10, QLatin1Char('0'));
        // For 1000 that gives "1e+03", for 0.001 "1e-03" and for 1 "1e+00": the sign by whether
        // the tick is below one, the exponent's size padded to two digits.
        QCOMPARE(labels[i], power);
    }
    // Points a logarithmic axis cannot show are drawn nowhere, and nothing breaks.
    QVERIFY(!plot->toPixmap(400, 300).isNull());

    // Linear again: fitted to all points, ticks at equal steps.
    view->setLogScale("d", axis, false);
    plot->replot();
    QCOMPARE(logAxis->scaleType(), QCPAxis::stLinear);
    // The logarithmic ticker is replaced as well, not only the scale type.
    QVERIFY(qSharedPointerDynamicCast<QCPAxisTickerLog>(logAxis->ticker()).isNull());
    const QVector<double> &values = axis == "x" ? x : y;
    // Linear again, the range covers all values, zero and negatives included.
    QCOMPARE(logAxis->range(), QCPRange(*std::min_element(values.begin(), values.end()),
                                        *std::max_element(values.begin(), values.end())));
    const QVector<double> linearTicks = logAxis->tickVector();
    QVERIFY(linearTicks.size() >= 3);
    // Equal steps: every gap matches the first one.
    const double step = linearTicks[1] - linearTicks[0];
    for (int i = 2; i < linearTicks.size(); ++i)
        QVERIFY(qFuzzyCompare(linearTicks[i] - linearTicks[i - 1], step));
}

// Each row: the modifiers held while dragging from (2, 20) to (6, 60), and whether
// a Ctrl+drag came first.
void TestDiagramView::mouseDrag_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("zoomFirst");
    QTest::addColumn<bool>("zooms");
    QTest::newRow("plain drag pans") << int(Qt::NoModifier) << false << false;
    QTest::newRow("Ctrl+drag zooms") << int(Qt::ControlModifier) << false << true;
    QTest::newRow("Ctrl+drag zooms again") << int(Qt::ControlModifier) << true << true;
    QTest::newRow("plain drag after a Ctrl+drag pans") << int(Qt::NoModifier) << true << false;
}

void TestDiagramView::mouseDrag()
{
    QFETCH(int, modifiers);
    QFETCH(bool, zoomFirst);
    QFETCH(bool, zooms);
    QCustomPlot *plot = showDiagram();
    QVERIFY(plot != nullptr);
    // A Ctrl zoom first, to show that it does not leave the next plain drag zooming.
    if (zoomFirst) {
        drag(plot, pixelAt(plot, 1, 10), pixelAt(plot, 9, 90), Qt::ControlModifier);
        plot->replot();
    }
    const QCPRange x = plot->xAxis->range();
    const QCPRange y = plot->yAxis->range();
    const QPoint from = pixelAt(plot, 2, 20);
    // (2, 20) to (6, 60): to the right and upward on screen.
    const QPoint to = pixelAt(plot, 6, 60);
    // Where the pixels of the drag lie before it: their coordinates, one pixel's worth.
    const double x1 = plot->xAxis->pixelToCoord(from.x()), x2 = plot->xAxis->pixelToCoord(to.x());
    const double y1 = plot->yAxis->pixelToCoord(from.y()), y2 = plot->yAxis->pixelToCoord(to.y());
    // 1.5 pixels' worth of each axis, covering the rounding in pixelAt.
    const double dx = 1.5 * perPixel(plot->xAxis, 2), dy = 1.5 * perPixel(plot->yAxis, 20);
    drag(plot, from, to, Qt::KeyboardModifiers(modifiers));
    const QCPRange xAfter = plot->xAxis->range();
    const QCPRange yAfter = plot->yAxis->range();
    const QString ranges = QStringLiteral("x %1..%2, y %3..%4")
                               .arg(xAfter.lower).arg(xAfter.upper).arg(yAfter.lower).arg(yAfter.upper);
    if (zooms) {
        // A zoom sets the range to the dragged rectangle: x from x1 to x2 and y from y1 to y2, as
        // the drag goes upward.
        QVERIFY2(qAbs(xAfter.lower - x1) <= dx && qAbs(xAfter.upper - x2) <= dx, qPrintable(ranges));
        QVERIFY2(qAbs(yAfter.lower - y1) <= dy && qAbs(yAfter.upper - y2) <= dy, qPrintable(ranges));
    } else {
        // The point under the pointer moves with it, and the spans stay.
        QVERIFY2(qAbs(xAfter.lower - (x.lower - (x2 - x1))) <= dx, qPrintable(ranges));
        QVERIFY2(qAbs(yAfter.lower - (y.lower - (y2 - y1))) <= dy, qPrintable(ranges));
        QVERIFY(qFuzzyCompare(xAfter.size(), x.size()));
        QVERIFY(qFuzzyCompare(yAfter.size(), y.size()));
    }
}

// Each row: the point under the pointer, whether the left axis is logarithmic, and
// whether a curve on the right axis shows it.
void TestDiagramView::coordinateReadout_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<bool>("logarithmic");
    QTest::addColumn<bool>("right");
    QTest::newRow("left axis") << 2.5 << 40.0 << false << false;
    QTest::newRow("near the origin") << 0.3 << 3.0 << false << false;
    QTest::newRow("right axis too") << 7.0 << 75.0 << false << true;
    QTest::newRow("logarithmic left axis") << 4.0 << 30.0 << true << false;
}

void TestDiagramView::coordinateReadout()
{
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(bool, logarithmic);
    QFETCH(bool, right);
    QCustomPlot *plot = showDiagram();
    QVERIFY(plot != nullptr);
    // A curve on the right axis from -1 to 1 makes the readout add a y2 value.
    if (right) {
        view->newCurve("d", "r", 2);
        view->setData("d", "r", {0, 10}, {-1, 1});
    }
    if (logarithmic) {
        // Positive values from 1 to 1e4, so the logarithmic left axis has a range to show.
        view->setData("d", "c", {0, 10}, {1, 1e4});
        view->setLogScale("d", "y", true);
    }
    plot->replot();
    // The readout is a label found by object name among the plot's children.
    auto *readout = plot->findChild<QLabel *>(QStringLiteral("coordinateReadout"));
    QVERIFY(readout != nullptr);
    // Empty before the pointer has moved over the plot.
    QVERIFY(readout->text().isEmpty());

    const QPoint point = pixelAt(plot, x, y);
    movePointer(plot, point);
    QVERIFY(readout->isVisible());
    // x and y separated by two spaces, with a y2 part only when a curve uses the right axis.
    static const QRegularExpression format(QStringLiteral("^x: (\\S+)  y: (\\S+)(?:  y2: (\\S+))?$"));
    const QRegularExpressionMatch shown = format.match(readout->text());
    QVERIFY2(shown.hasMatch(), qPrintable(readout->text()));
    QVERIFY2(qAbs(shown.captured(1).toDouble() - x) <= 1.5 * perPixel(plot->xAxis, x), qPrintable(readout->text()));
    QVERIFY2(qAbs(shown.captured(2).toDouble() - y) <= 1.5 * perPixel(plot->yAxis, y), qPrintable(readout->text()));
    // The y2 part is there exactly when the right curve is.
    QCOMPARE(shown.capturedLength(3) > 0, right);
    if (right) {
        // The expected y2 is the right axis's coordinate at the same pixel row.
        const double y2 = plot->yAxis2->pixelToCoord(point.y());
        QVERIFY2(qAbs(shown.captured(3).toDouble() - y2) <= 1.5 * perPixel(plot->yAxis2, y2),
                 qPrintable(readout->text()));
    }
    // Saved images never show it.
    const QString file = dir.filePath("readout.svg");
    QVERIFY(bool(view->saveSvg("d", file, 0, 0)));
    for (const QString &text : readSvg(FileContents(file)).texts)
        QVERIFY2(!text.startsWith(QLatin1String("x:")), qPrintable(text));

    // Off the axes, in the title row, and off the plot: nothing.
    movePointer(plot, QPoint(2, 2));
    QVERIFY(readout->text().isEmpty());
    QVERIFY(!readout->isVisible());
    movePointer(plot, point);
    QVERIFY(readout->isVisible());
    // A Leave event, as when the pointer leaves the widget, clears and hides the readout.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(plot, &leave);
    QVERIFY(readout->text().isEmpty());
    QVERIFY(!readout->isVisible());
}

// QTEST_MAIN supplies main with a QApplication, which the widgets need; the moc include is needed
// because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestDiagramView)
#include "tst_diagramview.moc"

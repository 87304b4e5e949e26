/*
 * Tests VectorGraphic, which adds items to a QGraphicsScene using pen and fill colours that belong
 * to the caller and are passed in by reference. Because of this, the fixture's pen and fill fields
 * show every change that setColor, setFillColor and clear make. init builds a fresh scene, colours
 * and VectorGraphic for each test, and cleanup deletes them again. The tests check item types,
 * bounds and pens, the bitmap from renderImage and the SVG markup from writeSvg.
 */
#include "vectorgraphic.h"

#include <QGraphicsEllipseItem>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QPen>
#include <QSvgGenerator>
#include <QXmlStreamReader>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>

class TestVectorGraphic : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void shapesTakeCurrentColours_data();
    void shapesTakeCurrentColours();
    void clearResetsColoursAndKeepsSceneRect();
    void textIgnoresColoursAndSitsAtCorner();
    void colourNames_data();
    void colourNames();
    void imageScalesSceneIntoTopOfBitmap();
    void svgHasSceneSizeViewBoxAndWhiteBackground();
    void emptySceneAndBadSizes();
    void svgOfAHugeSceneSaturatesItsSize();

private:
    QGraphicsScene *scene = nullptr;
    // Shared with VectorGraphic by reference; tests read it directly after colour requests.
    QColor pen;
    QColor fill;
    VectorGraphic *vector = nullptr;
    // Lives as long as the test object, so files from all test functions land in one directory
    // under distinct names.
    QTemporaryDir dir;
};

void TestVectorGraphic::init()
{
    scene = new QGraphicsScene;
    pen = Qt::black;
    fill = Qt::black;
    vector = new VectorGraphic(*scene, pen, fill);
}

void TestVectorGraphic::cleanup()
{
    // The graphic goes before the scene it draws into.
    delete vector;
    delete scene;
}

void TestVectorGraphic::shapesTakeCurrentColours_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<int>("itemType");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<bool>("filled");

    // Bounds carry no pen margin because the pen is zero-width. The line from (1, 2) to (10, 20)
    // spans 9 × 18, and the ellipse at (0, 10) with radii 3 and 5 spans (-3, 5, 6, 10).
    QTest::newRow("line") << "line" << int(QGraphicsLineItem::Type) << QRectF(1, 2, 9, 18) << false;
    QTest::newRow("circle") << "circle" << int(QGraphicsEllipseItem::Type) << QRectF(-10, -10, 20, 20) << false;
    QTest::newRow("fill circle") << "fillcircle" << int(QGraphicsEllipseItem::Type) << QRectF(-10, -10, 20, 20) << true;
    QTest::newRow("ellipse") << "ellipse" << int(QGraphicsEllipseItem::Type) << QRectF(-3, 5, 6, 10) << false;
    QTest::newRow("fill ellipse") << "fillellipse" << int(QGraphicsEllipseItem::Type) << QRectF(-3, 5, 6, 10) << true;
    QTest::newRow("rect") << "rect" << int(QGraphicsRectItem::Type) << QRectF(0.5, 1.5, 20, 10) << false;
    QTest::newRow("fill rect") << "fillrect" << int(QGraphicsRectItem::Type) << QRectF(0.5, 1.5, 20, 10) << true;
    QTest::newRow("polygon") << "polygon" << int(QGraphicsPolygonItem::Type) << QRectF(0, 0, 10, 8.25) << false;
    QTest::newRow("fill polygon") << "fillpolygon" << int(QGraphicsPolygonItem::Type) << QRectF(0, 0, 10, 8.25) << true;
}

void TestVectorGraphic::shapesTakeCurrentColours()
{
    QFETCH(QString, shape);
    QFETCH(int, itemType);
    QFETCH(QRectF, rect);
    QFETCH(bool, filled);
    vector->setColor(QStringLiteral("red"));
    // The pen is set by name and the fill by RGB numbers, so both setter forms are covered.
    vector->setFillColor(0, 0, 255);
    const QPolygonF triangle({QPointF(0, 0), QPointF(10, 0.5), QPointF(5, 8.25)});
    if (shape == "line")
        vector->drawLine(1, 2, 10, 20);
    else if (shape == "circle")
        vector->drawCircle(0, 0, 10);
    else if (shape == "fillcircle")
        vector->fillCircle(0, 0, 10);
    else if (shape == "ellipse")
        vector->drawEllipse(0, 10, 3, 5);
    else if (shape == "fillellipse")
        vector->fillEllipse(0, 10, 3, 5);
    else if (shape == "rect")
        vector->drawRect(0.5, 1.5, 20, 10);
    else if (shape == "fillrect")
        vector->fillRect(0.5, 1.5, 20, 10);
    else if (shape == "polygon")
        vector->drawPolygon(triangle);
    else if (shape == "fillpolygon")
        vector->fillPolygon(triangle);
    // Changing colours later leaves existing items alone.
    vector->setColor(QStringLiteral("green"));
    vector->setFillColor(QStringLiteral("green"));

    QCOMPARE(scene->items().size(), 1);
    QGraphicsItem *item = scene->items().first();
    QCOMPARE(item->type(), itemType);
    QCOMPARE(item->boundingRect(), rect);
    auto *shapeItem = dynamic_cast<QAbstractGraphicsShapeItem *>(item);
    // A line item has no brush and is not a QAbstractGraphicsShapeItem, so its pen is read through
    // QGraphicsLineItem.
    const QPen itemPen = shapeItem != nullptr ? shapeItem->pen() : static_cast<QGraphicsLineItem *>(item)->pen();
    QCOMPARE(itemPen.color(), QColor(Qt::red));
    // A zero-width cosmetic pen draws one pixel wide at any scale.
    QCOMPARE(itemPen.widthF(), 0.0);
    QVERIFY(itemPen.isCosmetic());
    if (shapeItem != nullptr) {
        QCOMPARE(shapeItem->brush().style(), filled ? Qt::SolidPattern : Qt::NoBrush);
        if (filled)
            QCOMPARE(shapeItem->brush().color(), QColor(Qt::blue));
    }
    if (auto *polygon = qgraphicsitem_cast<QGraphicsPolygonItem *>(item)) {
        QCOMPARE(polygon->polygon(), triangle);
        QCOMPARE(polygon->fillRule(), Qt::OddEvenFill);
    }
}

void TestVectorGraphic::clearResetsColoursAndKeepsSceneRect()
{
    vector->drawCircle(0, 0, 10);
    vector->drawCircle(100, 0, 10);
    vector->setColor(QStringLiteral("red"));
    vector->setFillColor(QStringLiteral("red"));
    vector->clear();
    QVERIFY(scene->items().isEmpty());
    // clear resets the caller's own colour objects to black, not just the items.
    QCOMPARE(pen, QColor(Qt::black));
    QCOMPARE(fill, QColor(Qt::black));
    vector->fillCircle(0, 0, 1);
    auto *item = qgraphicsitem_cast<QGraphicsEllipseItem *>(scene->items().first());
    QCOMPARE(item->pen().color(), QColor(Qt::black));
    QCOMPARE(item->brush().color(), QColor(Qt::black));
    // The scene rectangle still spans both cleared circles, from -10 to 110 across and -10 to 10
    // down, rather than shrinking to the new small circle.
    QCOMPARE(scene->sceneRect(), QRectF(-10, -10, 120, 20));
}

void TestVectorGraphic::textIgnoresColoursAndSitsAtCorner()
{
    vector->setColor(QStringLiteral("red"));
    vector->drawText(10, 20, QStringLiteral("label"));
    auto *item = qgraphicsitem_cast<QGraphicsTextItem *>(scene->items().first());
    QVERIFY(item != nullptr);
    QCOMPARE(item->toPlainText(), QStringLiteral("label"));
    QCOMPARE(item->pos(), QPointF(10, 20));
    // Compared against a fresh text item, so the red pen has no effect on text.
    QCOMPARE(item->defaultTextColor(), QGraphicsTextItem().defaultTextColor());
    QCOMPARE(item->font(), QFont());
}

void TestVectorGraphic::colourNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("hex") << "#00ff00" << QColor(0, 255, 0);
    QTest::newRow("keyword") << "navy" << QColor(0, 0, 128);
    // An unknown name gives an invalid QColor rather than keeping the previous colour.
    QTest::newRow("unknown") << "bluish" << QColor();
}

void TestVectorGraphic::colourNames()
{
    QFETCH(QString, name);
    QFETCH(QColor, colour);
    vector->setColor(name);
    vector->setFillColor(name);
    QCOMPARE(pen, colour);
    QCOMPARE(fill, colour);
    // A component above 255 also leaves the pen invalid.
    vector->setColor(0, 300, 0);
    QVERIFY(!pen.isValid());
    // The invalid colour paints opaque black.
    vector->fillRect(0, 0, 10, 10);
    const QString file = dir.filePath(QStringLiteral("c.png"));
    QVERIFY(vector->renderImage(file, 10, 10));
    // Setting the alpha byte to full compares only the RGB part.
    QCOMPARE(QImage(file).pixel(0, 0) | 0xff000000, qRgb(0, 0, 0));
}

void TestVectorGraphic::imageScalesSceneIntoTopOfBitmap()
{
    // Scene rectangle (-10, -10) 120 × 20; 640 × 480 scales by 640 / 120 = 5.33.
    vector->setFillColor(QStringLiteral("red"));
    vector->fillCircle(0, 0, 10);
    vector->setFillColor(QStringLiteral("blue"));
    vector->fillCircle(100, 0, 10);
    const QString file = dir.filePath(QStringLiteral("v.png"));
    QVERIFY(vector->renderImage(file, 640, 480));
    const QImage image(file);
    QCOMPARE(image.size(), QSize(640, 480));
    const double s = 640.0 / 120.0;
    // The scene rectangle starts at -10, so the red centre (0, 0) lies 10 units in, at pixel 53
    // for both x and y, and the blue centre lies at x 586. The drawing is 20 × 5.33, about 107
    // pixels tall, so y 300 falls below it on the white background.
    QCOMPARE(image.pixel(int(10 * s), int(10 * s)) | 0xff000000, qRgb(255, 0, 0));
    QCOMPARE(image.pixel(int(110 * s), int(10 * s)) | 0xff000000, qRgb(0, 0, 255));
    QCOMPARE(image.pixel(320, 300) | 0xff000000, qRgb(255, 255, 255));
    QCOMPARE(image.pixel(2, 2) | 0xff000000, qRgb(255, 255, 255));
}

void TestVectorGraphic::svgHasSceneSizeViewBoxAndWhiteBackground()
{
    vector->drawCircle(0, 0, 10);
    vector->drawCircle(100, 0, 10);
    vector->clear();
    // The viewBox below is still 120 × 20 because the scene rectangle kept the cleared circles.
    vector->drawCircle(0, 0, 2);
    const QString file = dir.filePath(QStringLiteral("v.svg"));
    QVERIFY(vector->writeSvg(file));
    QFile svgFile(file);
    QVERIFY(svgFile.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&svgFile);
    QVERIFY(xml.readNextStartElement());
    QCOMPARE(xml.name().toString(), QStringLiteral("svg"));
    QCOMPARE(xml.attributes().value("viewBox").toString(), QStringLiteral("0 0 120 20"));
    // The size is given in millimetres at the generator's resolution.
    const double millimetresPerPixel = 25.4 / QSvgGenerator().resolution();
    QCOMPARE(xml.attributes().value("width").toString(), QString::number(120 * millimetresPerPixel) + "mm");
    QCOMPARE(xml.attributes().value("height").toString(), QString::number(20 * millimetresPerPixel) + "mm");
    // The first shape is the white background over the whole view box.
    QString fill;
    // Walks start elements up to the first rect or path, remembering the fill of the most recent
    // group, so the first shape found and its fill can be checked.
    while (xml.readNextStartElement() || !xml.atEnd()) {
        if (xml.isStartElement() && xml.name() == QLatin1String("g"))
            fill = xml.attributes().value("fill").toString();
        if (xml.isStartElement() && (xml.name() == QLatin1String("rect") || xml.name() == QLatin1String("path")))
            break;
        if (!xml.isStartElement())
            xml.readNext();
    }
    QCOMPARE(xml.name().toString(), QStringLiteral("rect"));
    QCOMPARE(xml.attributes().value("width").toString(), QStringLiteral("120"));
    QCOMPARE(xml.attributes().value("height").toString(), QStringLiteral("20"));
    QCOMPARE(fill, QStringLiteral("#ffffff"));
}

void TestVectorGraphic::emptySceneAndBadSizes()
{
    const QString png = dir.filePath(QStringLiteral("e.png"));
    QVERIFY(vector->renderImage(png, 20, 10));
    QCOMPARE(QImage(png).pixel(5, 5) | 0xff000000, qRgb(255, 255, 255));
    vector->drawLine(0, 0, 10, 10);
    // Zero or negative sizes and missing folders make the saves fail, and the checks below show
    // that no file is written for the bad sizes.
    QVERIFY(!vector->renderImage(dir.filePath(QStringLiteral("zero.png")), 0, 10));
    QVERIFY(!vector->renderImage(dir.filePath(QStringLiteral("negative.png")), 10, -1));
    QVERIFY(!vector->renderImage(dir.filePath(QStringLiteral("no/such/dir.png")), 10, 10));
    QVERIFY(!vector->writeSvg(dir.filePath(QStringLiteral("no/such/dir.svg"))));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("zero.png"))));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("negative.png"))));
}

void TestVectorGraphic::svgOfAHugeSceneSaturatesItsSize()
{
    // A line to 1e308 makes a scene far wider than any int.
    vector->drawLine(0, 0, 1e308, 1e308);
    const QString file = dir.filePath(QStringLiteral("huge.svg"));
    QVERIFY(vector->writeSvg(file));
    QFile svgFile(file);
    QVERIFY(svgFile.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&svgFile);
    QVERIFY(xml.readNextStartElement());
    const double millimetresPerPixel = 25.4 / QSvgGenerator().resolution();
    // chopped(2) removes the "mm" unit. The expected value goes through QString::number so both
    // sides share the same rounding; the size saturates at the largest int pixel count.
    const double widthMm = xml.attributes().value("width").toString().chopped(2).toDouble();
    QCOMPARE(widthMm, double(QString::number(std::numeric_limits<int>::max() * millimetresPerPixel).toDouble()));
}

QTEST_MAIN(TestVectorGraphic)
#include "tst_vectorgraphic.moc"

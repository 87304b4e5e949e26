/*
 * Qt Test cases for GfxViewPixmap, a graphics view that paints script requests onto a pixmap
 * through its SlotGfx methods. Each test makes a fresh view, calls the slots, and then reads the
 * pixmap back as a QImage to compare pixels, or checks the view's transform and scene rectangle.
 * paintedBounds and pixelAt are the shared read-back helpers. Rows from each _data slot feed the
 * test of the same name, and the BeginUpdate/EndUpdate pair decides whether the painter stays open
 * between requests.
 */
#include "gfxviewpixmap.h"

#include <QGraphicsScene>
#include <QImageReader>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>

namespace {

// The comparisons mask off alpha, so only the RGB parts of these constants matter.
const QRgb White = qRgb(255, 255, 255);
const QRgb Black = qRgb(0, 0, 0);

// The smallest rectangle that holds every pixel that is not white.
QRect paintedBounds(const QImage &image)
{
    // A default QRect is null, and uniting a null rect with a pixel yields just that pixel, so an
    // all-white image returns null; pixels at (3, 4) and (30, 9) give QRect(3, 4, 28, 6).
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xffffff) != (White & 0xffffff))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

QRgb pixelAt(const GfxViewPixmap &view, int x, int y)
{
    // OR-ing in 0xff000000 forces full alpha so the result compares equal to qRgb values whatever
    // alpha the pixmap stores; the whole pixmap is converted on every call.
    return view.pixels().toImage().pixel(x, y) | 0xff000000;
}

} // namespace

// Each private slot is one test; a slot ending in _data supplies rows to the slot with the same
// name without it.
class TestGfxViewPixmap : public QObject
{
    Q_OBJECT

private slots:
    void startsWithWhiteImageAtOneToOne();
    void shapeGeometry_data();
    void shapeGeometry();
    void fillUsesBrushInsideAndPenOnOutline();
    void fillColourChangeAffectsOnlyLaterFills();
    void polygonsFillByOddEvenRule();
    void colourNames_data();
    void colourNames();
    void bufferingKeepsPainterOpenUntilEndUpdate();
    void unbufferedRequestsClosePainter();
    void setSizeResetsZoomAndSceneRect();
    void resizedImageShowsNoStaleMemory();
    void clearCentresTheViewOnTheImage();
    void sizesOfZeroOrBelowGiveNullImage_data();
    void sizesOfZeroOrBelowGiveNullImage();
    void textBaseLineIsAtY();
    void savesImageInFormatOfExtension();
    void unsavableNamesWriteNothing_data();
    void unsavableNamesWriteNothing();
    void wheelZoomsByStep();
};

void TestGfxViewPixmap::startsWithWhiteImageAtOneToOne()
{
    GfxViewPixmap view;
    QCOMPARE(view.pixels().size(), QSize(500, 500));
    QVERIFY(paintedBounds(view.pixels().toImage()).isNull());
    // The scene rectangle reaches half the image size beyond each side: 500 × 500 gives x from
    // -250 to 750, width 1000.
    QCOMPARE(view.sceneRect(), QRectF(-250, -250, 1000, 1000));
    QVERIFY(view.transform().isIdentity());
    QCOMPARE(view.penColor(), QColor(Qt::black));
    QCOMPARE(view.fillColor(), QColor(Qt::black));
}

void TestGfxViewPixmap::shapeGeometry_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QList<int>>("arguments");
    QTest::addColumn<QRect>("bounds");

    // The third argument is a radius: centre 50 with radius 10 covers pixels 40 to 59, twenty
    // wide.
    QTest::newRow("circle r 10 at (50, 50)") << "circle" << QList<int>{50, 50, 10} << QRect(40, 40, 20, 20);
    QTest::newRow("filled circle") << "fillcircle" << QList<int>{50, 50, 10} << QRect(40, 40, 20, 20);
    // Both extra arguments act as radii, so y spans 50 ± 5, pixels 45 to 54.
    QTest::newRow("ellipse 10 × 5") << "ellipse" << QList<int>{50, 50, 10, 5} << QRect(40, 45, 20, 10);
    // The outline of a 20 × 10 rect covers exactly 20 × 10 pixels, not one more on the right and
    // bottom.
    QTest::newRow("rect 20 × 10 at (0, 0)") << "rect" << QList<int>{0, 0, 20, 10} << QRect(0, 0, 20, 10);
    QTest::newRow("filled rect") << "fillrect" << QList<int>{5, 7, 20, 10} << QRect(5, 7, 20, 10);
    // Four arguments are two end points: x from 3 to 30 is 28 pixels and y from 4 to 9 is 6.
    QTest::newRow("line") << "line" << QList<int>{3, 4, 30, 9} << QRect(3, 4, 28, 6);
    QTest::newRow("point") << "point" << QList<int>{7, 9} << QRect(7, 9, 1, 1);
    // Of a rect spanning -5 to 4, only pixels 0 to 4 land on the image, so 5 × 5 remains.
    QTest::newRow("clipped at the image edge") << "rect" << QList<int>{-5, -5, 10, 10} << QRect(0, 0, 5, 5);
    // Values at the ends of the 32-bit range: the far corner lies off the image,
    // so only the edges through the near corner show.
    QTest::newRow("rect of width -2^31") << "rect" << QList<int>{0, 0, INT_MIN, 5} << QRect(0, 0, 1, 5);
    // The edges through (10, 10) run to the image's last pixel 499, so 490 pixels remain each way.
    QTest::newRow("rect reaching past 2^31") << "rect" << QList<int>{10, 10, INT_MAX, INT_MAX} << QRect(10, 10, 490, 490);
    // A null expected rect means nothing may be painted at all.
    QTest::newRow("circle of radius 2^31 - 1") << "circle" << QList<int>{0, 0, INT_MAX} << QRect();
    QTest::newRow("ellipse from -2^31") << "ellipse" << QList<int>{INT_MIN, 0, INT_MAX, 5} << QRect();
}

void TestGfxViewPixmap::shapeGeometry()
{
    QFETCH(QString, shape);
    QFETCH(QList<int>, arguments);
    QFETCH(QRect, bounds);
    GfxViewPixmap view;
    // Rows carry different argument counts, and each branch reads only as many as its shape takes.
    const QList<int> &a = arguments;
    if (shape == "circle")
        view.SlotGfxDrawCircle(a[0], a[1], a[2]);
    else if (shape == "fillcircle")
        view.SlotGfxFillCircle(a[0], a[1], a[2]);
    else if (shape == "ellipse")
        view.SlotGfxDrawEllipse(a[0], a[1], a[2], a[3]);
    else if (shape == "rect")
        view.SlotGfxDrawRect(a[0], a[1], a[2], a[3]);
    else if (shape == "fillrect")
        view.SlotGfxFillRect(a[0], a[1], a[2], a[3]);
    else if (shape == "line")
        view.SlotGfxDrawLine(a[0], a[1], a[2], a[3]);
    else if (shape == "point")
        view.SlotGfxDrawPoint(a[0], a[1]);
    QCOMPARE(paintedBounds(view.pixels().toImage()), bounds);
}

void TestGfxViewPixmap::fillUsesBrushInsideAndPenOnOutline()
{
    GfxViewPixmap view;
    view.SlotGfxFillRect(10, 10, 20, 10);
    // With the default colours, the pen and the brush are both black.
    QCOMPARE(pixelAt(view, 10, 10), Black);
    QCOMPARE(pixelAt(view, 20, 15), Black);

    view.SlotGfxSetColor(255, 0, 0);
    view.SlotGfxSetFillColor(QStringLiteral("lime"));
    view.SlotGfxFillRect(100, 100, 20, 10);
    // (100, 105) lies on the left edge and (119, 109) on the bottom-right corner, so the outline
    // takes the pen colour; (120, 105) being white shows the rect ends at pixel 119.
    QCOMPARE(pixelAt(view, 100, 105), qRgb(255, 0, 0));
    QCOMPARE(pixelAt(view, 119, 109), qRgb(255, 0, 0));
    QCOMPARE(pixelAt(view, 110, 105), qRgb(0, 255, 0));
    QCOMPARE(pixelAt(view, 120, 105), White);
}

void TestGfxViewPixmap::fillColourChangeAffectsOnlyLaterFills()
{
    GfxViewPixmap view;
    view.SlotGfxBeginUpdate();
    view.SlotGfxSetFillColor(0, 255, 0);
    view.SlotGfxFillRect(0, 0, 10, 10);
    view.SlotGfxSetFillColor(0, 0, 255);
    // An outline drawn after the fill colour changes leaves its inside white, so only fill
    // requests use the fill colour.
    view.SlotGfxDrawRect(20, 0, 10, 10);
    view.SlotGfxFillRect(40, 0, 10, 10);
    view.SlotGfxEndUpdate();
    QCOMPARE(pixelAt(view, 5, 5), qRgb(0, 255, 0));
    QCOMPARE(pixelAt(view, 25, 5), White);
    QCOMPARE(pixelAt(view, 45, 5), qRgb(0, 0, 255));
}

void TestGfxViewPixmap::polygonsFillByOddEvenRule()
{
    // A pentagram: its centre lies inside two windings, so odd-even leaves it empty.
    const QPolygon star({QPoint(100, 10), QPoint(153, 172), QPoint(15, 72), QPoint(185, 72), QPoint(47, 172)});
    GfxViewPixmap view;
    view.SlotGfxSetFillColor(QStringLiteral("red"));
    view.SlotGfxFillPolygon(star);
    QCOMPARE(pixelAt(view, 100, 100), White);
    QCOMPARE(pixelAt(view, 100, 40), qRgb(255, 0, 0));
    // DrawPolygon paints only edges in the black default pen: (45, 310) lies inside the triangle
    // but stays white, while (50, 320) lies on its vertical edge.
    view.SlotGfxDrawPolygon(QPolygon({QPoint(0, 300), QPoint(50, 300), QPoint(50, 350)}));
    QCOMPARE(pixelAt(view, 45, 310), White);
    QCOMPARE(pixelAt(view, 50, 320), Black);
}

void TestGfxViewPixmap::colourNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QList<int>>("rgb");
    QTest::addColumn<QRgb>("painted");
    QTest::newRow("keyword") << "orange" << QList<int>() << qRgb(255, 165, 0);
    QTest::newRow("hex") << "#102030" << QList<int>() << qRgb(0x10, 0x20, 0x30);
    QTest::newRow("unknown name paints black") << "no such colour" << QList<int>() << Black;
    QTest::newRow("components") << QString() << QList<int>{1, 2, 3} << qRgb(1, 2, 3);
    QTest::newRow("component above 255 paints black") << QString() << QList<int>{256, 255, 255} << Black;
    QTest::newRow("negative component paints black") << QString() << QList<int>{255, -1, 255} << Black;
}

void TestGfxViewPixmap::colourNames()
{
    QFETCH(QString, name);
    QFETCH(QList<int>, rgb);
    QFETCH(QRgb, painted);
    GfxViewPixmap view;
    // Starting from yellow lets the invalid rows prove the view falls back to black rather than
    // keeping the previous colour.
    view.SlotGfxSetColor(QStringLiteral("yellow"));
    view.SlotGfxSetFillColor(QStringLiteral("yellow"));
    if (rgb.isEmpty()) {
        view.SlotGfxSetColor(name);
        view.SlotGfxSetFillColor(name);
    } else {
        view.SlotGfxSetColor(rgb[0], rgb[1], rgb[2]);
        view.SlotGfxSetFillColor(rgb[0], rgb[1], rgb[2]);
    }
    view.SlotGfxDrawPoint(3, 3);
    view.SlotGfxFillRect(10, 10, 5, 5);
    QCOMPARE(pixelAt(view, 3, 3), painted);
    QCOMPARE(pixelAt(view, 12, 12), painted);
}

void TestGfxViewPixmap::bufferingKeepsPainterOpenUntilEndUpdate()
{
    GfxViewPixmap view;
    view.SlotGfxBeginUpdate();
    for (int i = 0; i < 1000; ++i)
        view.SlotGfxDrawPoint(i % 500, i / 500);
    QVERIFY(view.isBufferingUpdates());
    // Between begin and end the pixmap's painter stays active.
    QVERIFY(view.pixels().paintingActive());
    // A colour change while the painter is open applies to the next request at once.
    view.SlotGfxSetColor(QStringLiteral("blue"));
    view.SlotGfxDrawPoint(0, 10);
    view.SlotGfxEndUpdate();
    QVERIFY(!view.isBufferingUpdates());
    QVERIFY(!view.pixels().paintingActive());
    const QImage image = view.pixels().toImage();
    for (int i = 0; i < 1000; ++i)
        QCOMPARE(image.pixel(i % 500, i / 500) | 0xff000000, Black);
    QCOMPARE(image.pixel(0, 10) | 0xff000000, qRgb(0, 0, 255));
}

void TestGfxViewPixmap::unbufferedRequestsClosePainter()
{
    GfxViewPixmap view;
    view.SlotGfxDrawLine(0, 0, 10, 10);
    // Outside a begin/end pair, each request closes its painter before returning.
    QVERIFY(!view.pixels().paintingActive());
    // An unmatched begin stays in force, also across a resize.
    view.SlotGfxBeginUpdate();
    // The resize and clear reopen the painter on the new pixmap, because buffering is still on.
    view.SlotGfxSetSize(100, 100);
    view.SlotGfxClear();
    QVERIFY(view.isBufferingUpdates());
    QVERIFY(view.pixels().paintingActive());
}

void TestGfxViewPixmap::setSizeResetsZoomAndSceneRect()
{
    GfxViewPixmap view;
    view.scale(3, 3);
    // Resizing drops the earlier 3× scale.
    view.SlotGfxSetSize(200, 100);
    QCOMPARE(view.pixels().size(), QSize(200, 100));
    QVERIFY(view.transform().isIdentity());
    QCOMPARE(view.sceneRect(), QRectF(-100, -50, 400, 200));
    view.SlotGfxSetSize(7, 5);
    // Half of an odd size is truncated: 7 / 2 gives -3 and 5 / 2 gives -2, while the extents stay
    // 14 and 10.
    QCOMPARE(view.sceneRect(), QRectF(-3, -2, 14, 10));
    // Twice the largest size is beyond int; the scene rectangle holds it anyway.
    view.SlotGfxSetSize(INT_MAX, INT_MAX);
    QCOMPARE(view.sceneRect(), QRectF(-(INT_MAX / 2), -(INT_MAX / 2), 2.0 * INT_MAX, 2.0 * INT_MAX));
    view.SlotGfxClear();
    QVERIFY(paintedBounds(view.pixels().toImage()).isNull());
    // Beyond the bitmap limit (which the module enforces with an error) the view makes
    // no bitmap at all rather than gigabytes of one.
    view.SlotGfxSetSize(30000, 30000);
    // A null pixmap, yet the scene rectangle still follows the requested size.
    QVERIFY(view.pixels().isNull());
    QCOMPARE(view.sceneRect(), QRectF(-15000, -15000, 60000, 60000));
    // Colours survive resizing and clearing.
    view.SlotGfxSetColor(QStringLiteral("red"));
    view.SlotGfxSetSize(10, 10);
    view.SlotGfxClear();
    QCOMPARE(view.penColor(), QColor(Qt::red));
}

// A script that sets the size and draws without clearing must not see, or save, what
// the memory behind the new image held before.
void TestGfxViewPixmap::resizedImageShowsNoStaleMemory()
{
    GfxViewPixmap view;
    for (const QSize size : {QSize(300, 200), QSize(64, 48)}) {
        // Filling the whole old image black first means any leftover content would show in the
        // smaller new image.
        view.SlotGfxFillRect(0, 0, 500, 500);
        view.SlotGfxSetSize(size.width(), size.height());
        QVERIFY2(paintedBounds(view.pixels().toImage()).isNull(),
                 qPrintable(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height())));
    }
}

void TestGfxViewPixmap::clearCentresTheViewOnTheImage()
{
    GfxViewPixmap view;
    view.resize(300, 300);
    view.show();
    // The view must be shown and exposed so that its viewport has a real size for centring.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.SlotGfxSetSize(400, 300);
    // Moving the centre away first shows that Clear, and not the earlier resize, brings it back to
    // (200, 150).
    view.centerOn(0, 0);
    view.SlotGfxClear();
    const QPointF centre = view.mapToScene(view.viewport()->rect().center());
    QVERIFY2(qAbs(centre.x() - 200) <= 1 && qAbs(centre.y() - 150) <= 1,
             qPrintable(QStringLiteral("centre %1, %2").arg(centre.x()).arg(centre.y())));
}

void TestGfxViewPixmap::sizesOfZeroOrBelowGiveNullImage_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("zero width") << 0 << 10;
    QTest::newRow("zero height") << 10 << 0;
    QTest::newRow("negative") << -20 << -3;
}

void TestGfxViewPixmap::sizesOfZeroOrBelowGiveNullImage()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QTemporaryDir dir;
    GfxViewPixmap view;
    view.SlotGfxSetSize(width, height);
    // Every later request must then do nothing harmful, and the save must not write a file.
    QVERIFY(view.pixels().isNull());
    view.SlotGfxClear();
    view.SlotGfxBeginUpdate();
    view.SlotGfxFillCircle(1, 1, 5);
    view.SlotGfxDrawText(0, 0, QStringLiteral("x"));
    view.SlotGfxEndUpdate();
    const QString file = dir.filePath(QStringLiteral("null.png"));
    view.SlotGfxSaveImg(file);
    QVERIFY(!QFile::exists(file));
    // A valid size afterwards makes drawing work again.
    view.SlotGfxSetSize(4, 4);
    view.SlotGfxClear();
    view.SlotGfxDrawPoint(1, 1);
    QCOMPARE(pixelAt(view, 1, 1), Black);
}

void TestGfxViewPixmap::textBaseLineIsAtY()
{
    GfxViewPixmap view;
    view.SlotGfxSetColor(QStringLiteral("red"));
    view.SlotGfxDrawText(10, 20, QStringLiteral("HH"));
    const QRect bounds = paintedBounds(view.pixels().toImage());
    QVERIFY(!bounds.isNull());
    // The text's lowest pixel lies at or just above y = 20, so y is the baseline and not the top.
    QVERIFY2(bounds.bottom() <= 20 && bounds.bottom() >= 17, qPrintable(QString::number(bounds.bottom())));
    QVERIFY(bounds.top() < 16);
    QVERIFY(bounds.left() >= 10);
    // Two pixels below the top-left of the painted area lies in the left stem of the first H; only
    // its red channel is checked.
    const QPoint inStroke = bounds.topLeft() + QPoint(0, 2);
    QCOMPARE(qRed(pixelAt(view, inStroke.x(), inStroke.y())), 255);
}

void TestGfxViewPixmap::savesImageInFormatOfExtension()
{
    QTemporaryDir dir;
    GfxViewPixmap view;
    view.SlotGfxSetSize(30, 20);
    view.SlotGfxClear();
    view.SlotGfxBeginUpdate();
    view.SlotGfxSetColor(0, 0, 255);
    view.SlotGfxDrawPoint(4, 5);
    // Saved while the painter is still open: the save holds what was drawn so far.
    const QString png = dir.filePath(QStringLiteral("a.png"));
    view.SlotGfxSaveImg(png);
    QFile file(png);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file starts with the eight-byte PNG signature, so the format comes from the .png
    // extension.
    QCOMPARE(file.read(8), QByteArray("\x89PNG\r\n\x1a\n", 8));
    const QImage saved(png);
    QCOMPARE(saved.size(), QSize(30, 20));
    QCOMPARE(saved.pixel(4, 5) | 0xff000000, qRgb(0, 0, 255));
    QCOMPARE(saved.pixel(5, 5) | 0xff000000, White);
    const QString bmp = dir.filePath(QStringLiteral("a.bmp"));
    view.SlotGfxSaveImg(bmp);
    // The same image saved under .bmp is read back as BMP.
    QCOMPARE(QImageReader(bmp).format(), QByteArray("bmp"));
}

void TestGfxViewPixmap::unsavableNamesWriteNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("unknown extension") << "picture.nosuchformat";
    QTest::newRow("no extension") << "picture";
    // Beyond writing no file, the save creates no folders either.
    QTest::newRow("missing folder") << "no/such/folder/picture.png";
}

void TestGfxViewPixmap::unsavableNamesWriteNothing()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    GfxViewPixmap view;
    view.SlotGfxSaveImg(dir.filePath(name));
    // The directory must stay empty for every row.
    QVERIFY(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

void TestGfxViewPixmap::wheelZoomsByStep()
{
    GfxViewPixmap view;
    view.resize(200, 200);
    auto wheel = [&view](int delta) {
        // The event sits at viewport point (100, 100) and carries only a vertical angle delta,
        // with no pixel delta.
        QWheelEvent event(QPointF(100, 100), view.viewport()->mapToGlobal(QPoint(100, 100)), QPoint(),
                          QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view.viewport(), &event);
    };
    wheel(120);
    // One step of 120 scales by exactly 1.15.
    QCOMPARE(view.transform().m11(), 1.15);
    wheel(120);
    QVERIFY(qFuzzyCompare(view.transform().m22(), 1.15 * 1.15));
    wheel(-120);
    // The three steps back divide by 1.15 three times: 1.3225 / 1.15³ = 1 / 1.15.
    wheel(-120);
    wheel(-120);
    QVERIFY(qFuzzyCompare(view.transform().m11(), 1.0 / 1.15));
    // Zooming keeps the point under the mouse fixed.
    QCOMPARE(view.transformationAnchor(), QGraphicsView::AnchorUnderMouse);
}

// QTEST_MAIN supplies main(), and the included .moc file is needed because the Q_OBJECT class is
// declared in this .cpp.
QTEST_MAIN(TestGfxViewPixmap)
#include "tst_gfxviewpixmap.moc"

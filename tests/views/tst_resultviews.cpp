#include "filecontents.h"
#include "fulldisk.h"
#include "gfxviewpixmap.h"
#include "resultviews.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QGraphicsScene>
#include <QTableWidget>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

class TestResultViews : public QObject
{
    Q_OBJECT

private slots:
    void requestsReachTheirViews();
    void viewsAreMadeOnFirstUse_data();
    void viewsAreMadeOnFirstUse();
    void viewsHeldByAPageThatWentFirst();
    void savesAreWholeOrAbsent_data();
    void savesAreWholeOrAbsent();
    void failedSavesAreReported_data();
    void failedSavesAreReported();
};

namespace {

// Something in every view, so that each save has more to write than a full disk
// takes.
void drawInEveryView(ResultViews &views)
{
    views.SlotTableSetSize(2, 2);
    views.SlotTableSetValue(1, 1, QStringLiteral("a value"));
    views.SlotGfxSetSize(20, 20);
    views.SlotGfxDrawLine(0, 0, 19, 19);
    views.SlotDiaDiagramNew(QStringLiteral("d"));
    views.SlotDiaCurveNew(QStringLiteral("d"), QStringLiteral("c"), 0);
    views.SlotDiaCurveAppendData(QStringLiteral("d"), QStringLiteral("c"), 1, 2);
    views.SlotVecGfxDrawCircle(10, 10, 5);
}

void save(ResultViews &views, const QString &request, const QString &file)
{
    const QString diagram = QStringLiteral("d");
    if (request == "tab.save_csv")
        views.SlotTableSaveCsv(file);
    else if (request == "gfx.save_img")
        views.SlotGfxSaveImg(file);
    else if (request == "diagram:save_img")
        views.SlotDiaDiagramSaveImg(diagram, file, 0, 0);
    else if (request == "diagram:save_csv")
        views.SlotDiaDiagramSaveCsv(diagram, file);
    else if (request == "diagram:save_svg")
        views.SlotDiaDiagramSaveSvg(diagram, file, 300, 200);
    else if (request == "vgfx.save_img")
        views.SlotVecGfxSaveImg(file, 40, 30);
    else if (request == "vgfx.save_svg")
        views.SlotVecGfxSaveSvg(file);
    else
        QFAIL(qPrintable(request));
}

} // namespace

// One request of each group, through the slots the script thread's signals reach.
void TestResultViews::requestsReachTheirViews()
{
    ResultViews views;
    views.SlotTableSetSize(2, 3);
    views.SlotTableSetValue(2, 3, QStringLiteral("v"));
    QCOMPARE(views.tableWidget()->item(1, 2)->text(), QStringLiteral("v"));

    views.SlotGfxSetSize(4, 4);
    views.SlotGfxSetColor(QStringLiteral("red"));
    views.SlotGfxDrawPoint(1, 2);
    QCOMPARE(views.pixelView()->pixels().toImage().pixelColor(1, 2), QColor(Qt::red));

    views.SlotDiaDiagramNew(QStringLiteral("d"));
    views.SlotDiaCurveNew(QStringLiteral("d"), QStringLiteral("c"), 0);
    views.SlotDiaCurveAppendData(QStringLiteral("d"), QStringLiteral("c"), 1.5, 2.5);
    QCPGraph *curve = views.diagrams().curve(QStringLiteral("d"), QStringLiteral("c"));
    QVERIFY(curve != nullptr);
    QCOMPARE(curve->data()->size(), 1);

    views.SlotVecGfxDrawCircle(1, 1, 1);
    views.SlotVecGfxFillRect(0, 0, 2, 2);
    QCOMPARE(views.vectorView()->scene()->items().size(), 2);
}

void TestResultViews::viewsAreMadeOnFirstUse_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("madeClass");
    QTest::newRow("none") << QString() << QString();
    QTest::newRow("table") << "table" << "QTableWidget";
    QTest::newRow("pixel graphic") << "gfx" << "GfxViewPixmap";
    QTest::newRow("diagram") << "dia" << "QTabWidget";
    // Drawing needs only the scene; the view comes when a window asks for it.
    QTest::newRow("vector graphic") << "vgfx" << QString();
}

// A script that never draws makes no widget: the first one costs the font set-up,
// more than a short script's whole run.
void TestResultViews::viewsAreMadeOnFirstUse()
{
    QFETCH(QString, request);
    QFETCH(QString, madeClass);
    ResultViews views;
    if (request == QLatin1String("table"))
        views.SlotTableClear();
    else if (request == QLatin1String("gfx"))
        views.SlotGfxDrawPoint(1, 1);
    else if (request == QLatin1String("dia"))
        views.SlotDiaDiagramDeleteAll();
    else if (request == QLatin1String("vgfx"))
        views.SlotVecGfxDrawLine(0, 0, 1, 1);
    QStringList made;
    for (QWidget *widget : QApplication::allWidgets()) {
        if (widget->parentWidget() == nullptr)
            made << QString::fromLatin1(widget->metaObject()->className());
    }
    QCOMPARE(made, madeClass.isEmpty() ? QStringList() : QStringList{madeClass});
}

// A window's pages own the views once placed, and may delete them before the views
// object goes.
void TestResultViews::viewsHeldByAPageThatWentFirst()
{
    auto views = std::make_unique<ResultViews>();
    auto page = std::make_unique<QWidget>();
    views->tableWidget()->setParent(page.get());
    views->pixelView()->setParent(page.get());
    views->diagramTabs()->setParent(page.get());
    views->vectorView()->setParent(page.get());
    page.reset();
    views.reset();
    QVERIFY(QApplication::allWidgets().isEmpty());
}

// Each row: a request that saves a file, and the file's name. A save that can not be
// completed (the disk full) leaves the old file as it was and no other file beside
// it; one that can replaces it.
void TestResultViews::savesAreWholeOrAbsent_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("name");
    QTest::newRow("table data") << "tab.save_csv" << "table.csv";
    QTest::newRow("pixel image") << "gfx.save_img" << "pixels.png";
    QTest::newRow("diagram image") << "diagram:save_img" << "diagram.png";
    QTest::newRow("diagram data") << "diagram:save_csv" << "diagram.csv";
    QTest::newRow("diagram SVG") << "diagram:save_svg" << "diagram.svg";
    QTest::newRow("vector image") << "vgfx.save_img" << "vector.png";
    QTest::newRow("vector SVG") << "vgfx.save_svg" << "vector.svg";
}

void TestResultViews::savesAreWholeOrAbsent()
{
    QFETCH(QString, request);
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString file = dir.filePath(name);
    const QByteArray old(FullDisk::RoomBytes, 'o');
    QFile previous(file);
    QVERIFY(previous.open(QIODevice::WriteOnly));
    previous.write(old);
    previous.close();
    ResultViews views;
    drawInEveryView(views);
    {
        FullDisk full;
        save(views, request, file);
    }
    QCOMPARE(FileContents(file), old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
    save(views, request, file);
    QVERIFY(FileContents(file).size() > old.size());
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{name});
}

// A save a script asked for gets no answer, so a file that could not be written is
// told to the user instead: once, with its path and the reason. A save that worked,
// and one of a diagram that does not exist, tell nothing.
void TestResultViews::failedSavesAreReported_data()
{
    savesAreWholeOrAbsent_data();
}

void TestResultViews::failedSavesAreReported()
{
    QFETCH(QString, request);
    QFETCH(QString, name);
    QTemporaryDir dir;
    ResultViews views;
    drawInEveryView(views);
    QSignalSpy reports(&views, &ResultViews::SaveFailed);
    save(views, request, dir.filePath(name));
    QCOMPARE(reports.count(), 0);
    const QString unwritable = dir.filePath(QStringLiteral("no/such/folder/") + name);
    save(views, request, unwritable);
    QCOMPARE(reports.count(), 1);
    const QString line = reports.takeFirst().at(0).toString();
    QVERIFY2(line.startsWith(QStringLiteral("could not write %1: ").arg(unwritable)), qPrintable(line));
    QVERIFY2(line.size() > QStringLiteral("could not write %1: ").arg(unwritable).size(), qPrintable(line));
    views.SlotDiaDiagramSaveSvg(QStringLiteral("no such diagram"), unwritable, 0, 0);
    QCOMPARE(reports.count(), 0);
}

QTEST_MAIN(TestResultViews)
#include "tst_resultviews.moc"

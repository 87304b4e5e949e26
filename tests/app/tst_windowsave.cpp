/*
 * Each save command of the main window is triggered by its action's object name, and the file
 * dialog is answered through setUserDialogs by a lambda that records the request and returns a
 * path inside a temporary directory. menuCommands runs one data row per action: it checks the
 * dialog's caption, filter and default suffix, then what was written to the file. The other tests
 * check that an empty answer makes every command write nothing, and that the diagram's context
 * menu saves through the same window hook.
 */
#include "diagramview.h"
#include "filecontents.h"
#include "gfxviewpixmap.h"
#include "windowmain.h"

#include <qcustomplot.h>

#include <QAction>
#include <QMenu>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

// The save commands of the result views' menus, with the file dialog answered by
// the test.
class TestWindowSave : public QObject
{
    Q_OBJECT

private slots:
    void menuCommands_data();
    void menuCommands();
    void cancelledDialogsWriteNothing();
    void diagramContextMenuGoesThroughWindow();
};

void TestWindowSave::menuCommands_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("table") << "actionSave_data" << "Save table data" << "CSV (*.csv)" << "csv";
    QTest::newRow("graphic") << "actionSave_image" << "Save graphic as image" << "PNG (*.png)" << "png";
    QTest::newRow("vector image") << "actionSave_image_2" << "Save vector graphic as image" << "PNG (*.png)" << "png";
    QTest::newRow("vector svg") << "actionSave_SVG" << "Save vector graphic as SVG" << "SVG (*.svg)" << "svg";
}

void TestWindowSave::menuCommands()
{
    QFETCH(QString, action);
    QFETCH(QString, caption);
    QFETCH(QString, filter);
    QFETCH(QString, suffix);
    QTemporaryDir dir;
    const QString file = dir.filePath("saved." + suffix);
    WindowMain window;
    FileDialogRequest asked;
    // The lambda asserts that the dialog would be parented to the window and stores the request
    // for the checks below. It answers with the temporary path, so no real dialog opens.
    window.setUserDialogs({[&](QWidget *parent, const FileDialogRequest &request) {
        Q_ASSERT(parent == &window);
        asked = request;
        return file;
    }});
    QTableWidget *table = window.form().tableWidget;
    // One row of two columns with only column 1 filled: the saved CSV is then "\ttyped\n", an
    // empty first cell, a tab and a newline ending the row.
    table->setRowCount(1);
    table->setColumnCount(2);
    table->setItem(0, 1, new QTableWidgetItem("typed"));
    // The point at (2, 3) gives the raster image a known black pixel, which is checked after
    // saving.
    window.form().gfxView->SlotGfxDrawPoint(2, 3);

    window.findChild<QAction *>(action)->trigger();
    QCOMPARE(asked.caption, caption);
    QCOMPARE(asked.filter, filter);
    QCOMPARE(asked.defaultSuffix, suffix);
    if (action == "actionSave_data") {
        QCOMPARE(FileContents(file), QByteArray("\ttyped\n"));
    } else if (action == "actionSave_image") {
        const QImage image(file);
        QCOMPARE(image.size(), QSize(500, 500));
        // The OR sets the alpha byte to opaque, so only the colour channels are compared.
        QCOMPARE(image.pixel(2, 3) | 0xff000000, qRgb(0, 0, 0));
    } else if (action == "actionSave_image_2") {
        QCOMPARE(QImage(file).size(), QSize(1280, 1024));
    } else {
        QVERIFY(FileContents(file).contains("<svg"));
    }
}

void TestWindowSave::cancelledDialogsWriteNothing()
{
    QTemporaryDir dir;
    WindowMain window;
    int asked = 0;
    window.setUserDialogs({[&](QWidget *, const FileDialogRequest &) {
        ++asked;
        // An empty path is the answer for every dialog, so none of the commands has a file to
        // write.
        return QString();
    }});
    for (const char *name : {"actionSave_data", "actionSave_image", "actionSave_image_2", "actionSave_SVG"})
        window.findChild<QAction *>(name)->trigger();
    // Each of the four commands must still ask once, even though nothing is written.
    QCOMPARE(asked, 4);
    QVERIFY(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

void TestWindowSave::diagramContextMenuGoesThroughWindow()
{
    QTemporaryDir dir;
    WindowMain window;
    window.setUserDialogs({[&](QWidget *, const FileDialogRequest &) { return dir.filePath("d.csv"); }});
    DiagramView *diagrams = window.diagramView();
    diagrams->newDiagram("d");
    diagrams->newCurve("d", "c", 1);
    diagrams->appendData("d", "c", 1, 2);
    QCustomPlot *plot = diagrams->plot("d");
    // Emitting the signal directly acts as a right-click at (3, 3) without sending any mouse
    // events.
    emit plot->customContextMenuRequested(QPoint(3, 3));
    // Only a direct child of the window is searched, so finding the menu shows that it was
    // parented to the window.
    QMenu *menu = window.findChild<QMenu *>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(menu != nullptr);
    // The test relies on the save-data entry being the menu's third action.
    menu->actions().at(2)->trigger();
    QFile file(dir.filePath("d.csv"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The expected CSV: a header line with the curve name "c", then one x-tab-y row for the point
    // (1, 2).
    QCOMPARE(file.readAll(), QByteArray("c\n1\t2\n"));
}

QTEST_MAIN(TestWindowSave)
#include "tst_windowsave.moc"

#include "findplacement.h"

#include <QtTest>

using namespace findplacement;

class TestFindPlacement : public QObject
{
    Q_OBJECT

private slots:
    void besideText_data();
    void besideText();
    void linesToUncover_data();
    void linesToUncover();
};

// A 1000 x 700 window at (100, 50) whose text area is (110, 120) 800 x 600; the dialog
// is 300 x 150.
void TestFindPlacement::besideText_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QRect>("caret");
    QTest::addColumn<QPoint>("corner");

    const QRect caretAtTop(120, 130, 2, 16);
    const QRect caretTopRight(850, 130, 2, 16);
    QTest::newRow("room right of the window") << QRect(0, 0, 1600, 900) << caretAtTop << QPoint(1108, 120);
    QTest::newRow("room only left of the window")
        << QRect(-400, 0, 1500, 900) << caretAtTop << QPoint(-208, 120);
    QTest::newRow("no room outside: top right of the text")
        << QRect(0, 0, 1100, 800) << caretAtTop << QPoint(601, 128);
    QTest::newRow("caret at the top right: bottom right of the text")
        << QRect(0, 0, 1100, 800) << caretTopRight << QPoint(601, 561);
    QTest::newRow("caret everywhere the dialog could go: kept on the screen")
        << QRect(0, 0, 700, 500) << QRect(110, 120, 800, 600) << QPoint(400, 128);
}

void TestFindPlacement::besideText()
{
    QFETCH(QRect, screen);
    QFETCH(QRect, caret);
    QFETCH(QPoint, corner);
    const QRect window(100, 50, 1000, 700);
    const QRect text(110, 120, 800, 600);
    QCOMPARE(findplacement::besideText(QSize(300, 150), window, text, caret, screen), corner);
}

// A text area from y 0 to 599 with lines of 20 pixels.
void TestFindPlacement::linesToUncover_data()
{
    QTest::addColumn<QRect>("match");
    QTest::addColumn<QRect>("dialog");
    QTest::addColumn<int>("lines");

    const QRect middleBand(0, 200, 800, 200);
    QTest::newRow("not covered") << QRect(10, 100, 50, 20) << middleBand << 0;
    QTest::newRow("dialog elsewhere on the screen") << QRect(10, 300, 50, 20) << QRect(900, 0, 300, 600) << 0;
    // Above the band: 200 pixels, below it: 199; the match goes to the middle of the
    // upper part, y 100.
    QTest::newRow("covered: moved into the larger free part") << QRect(10, 290, 50, 20) << middleBand << 10;
    QTest::newRow("covered low, more room below") << QRect(10, 110, 50, 20) << QRect(0, 50, 800, 150) << -15;
    QTest::newRow("dialog covers all of the text") << QRect(10, 290, 50, 20) << QRect(0, -10, 800, 700) << 0;
}

void TestFindPlacement::linesToUncover()
{
    QFETCH(QRect, match);
    QFETCH(QRect, dialog);
    QFETCH(int, lines);
    const QRect text(0, 0, 800, 600);
    QCOMPARE(findplacement::linesToUncover(match, text, dialog, 20), lines);
    // Scrolled by that many lines, the match is clear of the dialog (or could not be).
    const QRect moved = match.translated(0, -lines * 20);
    if (lines != 0) {
        QVERIFY(!moved.intersects(dialog));
        QVERIFY(text.contains(moved));
    }
}

QTEST_MAIN(TestFindPlacement)
#include "tst_findplacement.moc"

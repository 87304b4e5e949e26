#include "myscintilla.h"

#include <QTest>
#include <QWheelEvent>

namespace {

// Records wheel events that the editor passes on to its parent.
class WheelWitness : public QWidget
{
public:
    int wheelEvents = 0;

protected:
    void wheelEvent(QWheelEvent *event) override
    {
        ++wheelEvents;
        event->accept();
    }
};

QString numberedLines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("x = %1").arg(i);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

class TestMyScintilla : public QObject
{
    Q_OBJECT

private slots:
    void wheel_data();
    void wheel();
};

void TestMyScintilla::wheel_data()
{
    QTest::addColumn<int>("delta");
    QTest::addColumn<bool>("control");
    QTest::addColumn<int>("expectedZoom");
    QTest::addColumn<bool>("expectScroll");

    QTest::newRow("ctrl, away from the user zooms in") << 120 << true << 1 << false;
    QTest::newRow("ctrl, towards the user zooms out") << -120 << true << -1 << false;
    QTest::newRow("ctrl, zero delta zooms out") << 0 << true << -1 << false;
    QTest::newRow("ctrl, small positive step zooms in") << 15 << true << 1 << false;
    QTest::newRow("no ctrl, towards the user scrolls down") << -120 << false << 0 << true;
}

void TestMyScintilla::wheel()
{
    QFETCH(int, delta);
    QFETCH(bool, control);
    QFETCH(int, expectedZoom);
    QFETCH(bool, expectScroll);

    WheelWitness parent;
    parent.resize(400, 200);
    auto *editor = new MyScintilla(&parent);
    editor->resize(400, 200);
    editor->setText(numberedLines(300));
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    const int zoomBefore = int(editor->SendScintilla(QsciScintillaBase::SCI_GETZOOM));
    QCOMPARE(zoomBefore, 0);

    const QPointF inside(50, 50);
    QWheelEvent event(inside, editor->viewport()->mapToGlobal(inside.toPoint()), QPoint(),
                      QPoint(0, delta), Qt::NoButton, control ? Qt::ControlModifier : Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(editor->viewport(), &event);

    QCOMPARE(int(editor->SendScintilla(QsciScintillaBase::SCI_GETZOOM)), expectedZoom);
    QCOMPARE(editor->firstVisibleLine() > 0, expectScroll);
    if (control)
        QCOMPARE(parent.wheelEvents, 0);
}

QTEST_MAIN(TestMyScintilla)
#include "tst_myscintilla.moc"

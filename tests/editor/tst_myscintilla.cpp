/*
 * Checks two behaviours of the editor widget: what a single wheel event does to its zoom and
 * scroll position, and whether a right click opens the text menu. The wheel test puts the editor
 * inside a WheelWitness parent and fills it with 300 lines so there is room to scroll. It sends
 * one synthetic wheel event to the viewport, then reads the zoom level, the first visible line and
 * the parent's count. The menu test sends a context-menu event at a chosen x and uses a polling
 * timer to detect and close any popup.
 */
#include "myscintilla.h"

#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

namespace {

// Records wheel events that the editor passes on to its parent.
class WheelWitness : public QWidget
{
public:
    // Stays 0 when the editor consumes a wheel event itself, and rises only for events the editor
    // lets through to its parent.
    int wheelEvents = 0;

protected:
    void wheelEvent(QWheelEvent *event) override
    {
        ++wheelEvents;
        event->accept();
    }
};

// Gives count lines joined by newlines with no trailing newline, so 3 gives "x = 1\nx = 2\nx = 3".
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
    void textMenuOnlyOverTheText_data();
    void textMenuOnlyOverTheText();
};

void TestMyScintilla::wheel_data()
{
    QTest::addColumn<QPoint>("delta");
    QTest::addColumn<bool>("control");
    QTest::addColumn<int>("expectedZoom");
    QTest::addColumn<bool>("expectScroll");

    QTest::newRow("ctrl, away from the user zooms in") << QPoint(0, 120) << true << 1 << false;
    QTest::newRow("ctrl, towards the user zooms out") << QPoint(0, -120) << true << -1 << false;
    // A zero delta is expected to zoom out, so only a positive direction counts as zooming in.
    QTest::newRow("ctrl, zero delta zooms out") << QPoint(0, 0) << true << -1 << false;
    QTest::newRow("ctrl, small positive step zooms in") << QPoint(0, 15) << true << 1 << false;
    QTest::newRow("ctrl, positive tilt zooms in") << QPoint(120, 0) << true << 1 << false;
    // This row and the next expect the larger component to pick the direction: (120, -30) zooms in
    // and (30, -120) zooms out.
    QTest::newRow("ctrl, mostly sideways positive zooms in") << QPoint(120, -30) << true << 1 << false;
    QTest::newRow("ctrl, mostly vertical negative zooms out") << QPoint(30, -120) << true << -1 << false;
    QTest::newRow("no ctrl, towards the user scrolls down") << QPoint(0, -120) << false << 0 << true;
}

void TestMyScintilla::wheel()
{
    QFETCH(QPoint, delta);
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
    // The expected zooms of 1 and -1 are single steps from this default of 0.
    const int zoomBefore = int(editor->SendScintilla(QsciScintillaBase::SCI_GETZOOM));
    QCOMPARE(zoomBefore, 0);

    // Lies well inside the 400 by 200 viewport, so the event lands on the text area.
    const QPointF inside(50, 50);
    QWheelEvent event(inside, editor->viewport()->mapToGlobal(inside.toPoint()), QPoint(),
                      delta, Qt::NoButton, control ? Qt::ControlModifier : Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(editor->viewport(), &event);

    QCOMPARE(int(editor->SendScintilla(QsciScintillaBase::SCI_GETZOOM)), expectedZoom);
    // With 300 lines in a 200-pixel-high editor, a scroll step towards the user must move the
    // first visible line past 0.
    QCOMPARE(editor->firstVisibleLine() > 0, expectScroll);
    // Forwarding to the parent is asserted only for ctrl events; the scroll row does not check it.
    if (control)
        QCOMPARE(parent.wheelEvents, 0);
}

void TestMyScintilla::textMenuOnlyOverTheText_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<bool>("menuShown");
    QTest::newRow("line number margin") << 5 << false;
    // The test body replaces -1 with a point inside the second margin.
    QTest::newRow("last margin") << -1 << false;
    QTest::newRow("text") << 300 << true;
}

// A right click on a margin is the owner's (the breakpoint dialog); the text menu
// popping up over it would hide it.
void TestMyScintilla::textMenuOnlyOverTheText()
{
    QFETCH(int, x);
    QFETCH(bool, menuShown);
    MyScintilla editor;
    editor.setMarginWidth(0, 40);
    editor.setMarginWidth(1, 16);
    editor.resize(400, 200);
    editor.setText(numberedLines(10));
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    if (x < 0)
        x = 40 + 16 - 2;

    bool shown = false;
    // The text menu runs its own loop until this closes it.
    QTimer closer;
    // Marks the menu as shown and closes it, which ends the menu's own loop so sendEvent can
    // return.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            shown = true;
            menu->close();
        }
    });
    closer.start(20);
    const QPoint at(x, 20);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, editor.viewport()->mapToGlobal(at));
    QApplication::sendEvent(editor.viewport(), &event);
    // Lets the 20 ms timer fire several times; if no menu ever opens, shown stays false.
    QTest::qWait(100);
    QCOMPARE(shown, menuShown);
}

QTEST_MAIN(TestMyScintilla)
#include "tst_myscintilla.moc"

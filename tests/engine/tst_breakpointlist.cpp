/*
 * Checks how BreakpointList stores lines and keeps the gate that decides whether the interpreter
 * calls its line hook. Lines are added, removed or cleared, and then Contains, the remaining
 * capacity and the gate are compared with the expected state. GateOpen asks luai_linegateopen
 * about a lua_LineGate made from the list's gate bits and stamp. Room counts free slots by adding
 * fresh lines until Add throws. The last test checks that every change moves the stamp to a new
 * even, nonzero value.
 */
#include "breakpointlist.h"

#include <llinegate.h>

#include <QtTest>

#include <stdexcept>

namespace {

// Whether the interpreter would call the line hook for `line`, with no command pending.
bool GateOpen(const BreakpointList &list, int line)
{
    // A zero command word stands for no pending command, so the answer depends only on the gate
    // bits and stamp.
    const std::atomic<std::int32_t> noCommand{0};
    const lua_LineGate gate{&noCommand, list.GateBits(), list.GateStamp()};
    return luai_linegateopen(&gate, line);
}

// How many more distinct lines the list takes before it refuses one.
int Room(BreakpointList &list)
{
    // Lines from 1000000 up do not collide with the test's own lines; the list is left full, so
    // callers use Room last.
    for (int added = 0;; ++added) {
        try {
            list.Add(1000000 + added);
        } catch (const std::runtime_error &) {
            return added;
        }
    }
}

} // namespace

class TestBreakpointList : public QObject
{
    Q_OBJECT

private slots:
    // The lines fill the list from the front and a removal closes its gap: a line
    // behind a gap would be hidden from the hook, a gap left open would lose a slot.
    void addAndRemove_data()
    {
        QTest::addColumn<QList<int>>("added");
        QTest::addColumn<QList<int>>("removed");
        QTest::addColumn<QList<int>>("present");
        QTest::addColumn<QList<int>>("absent");
        QTest::newRow("add twice keeps one") << QList<int>{3, 3} << QList<int>{} << QList<int>{3} << QList<int>{4};
        QTest::newRow("remove the first") << QList<int>{3, 5, 7} << QList<int>{3} << QList<int>{5, 7} << QList<int>{3};
        QTest::newRow("remove the middle") << QList<int>{3, 5, 7} << QList<int>{5} << QList<int>{3, 7} << QList<int>{5};
        QTest::newRow("remove the last") << QList<int>{3, 5, 7} << QList<int>{7} << QList<int>{3, 5} << QList<int>{7};
        QTest::newRow("remove an absent line") << QList<int>{5} << QList<int>{6} << QList<int>{5} << QList<int>{6};
        QTest::newRow("remove every line") << QList<int>{3, 5} << QList<int>{5, 3} << QList<int>{} << QList<int>{3, 5};
    }

    void addAndRemove()
    {
        QFETCH(QList<int>, added);
        QFETCH(QList<int>, removed);
        QFETCH(QList<int>, present);
        QFETCH(QList<int>, absent);
        BreakpointList list;
        for (int line : added)
            list.Add(line);
        for (int line : removed)
            list.Remove(line);
        for (int line : present)
            QVERIFY2(list.Contains(line), qPrintable(QString::number(line)));
        for (int line : absent)
            QVERIFY2(!list.Contains(line), qPrintable(QString::number(line)));
        // For example, removing the middle of 3, 5 and 7 leaves 2 lines, so Room must equal
        // Capacity minus 2; a gap left open would give fewer.
        QCOMPARE(Room(list), BreakpointList::Capacity - present.size());
    }

    void fullListRefusesOnlyNewLines()
    {
        BreakpointList list;
        for (int line = 1; line <= BreakpointList::Capacity; ++line)
            list.Add(line);
        // Adding a line already present must succeed on a full list: the duplicate is found before
        // the capacity is checked.
        list.Add(BreakpointList::Capacity); // already there: no error
        QString refusal;
        try {
            list.Add(1000);
        } catch (const std::runtime_error &error) {
            refusal = QString::fromLatin1(error.what());
        }
        QCOMPARE(refusal, QStringLiteral("maximum number of breakpoints reached"));
        QVERIFY(!list.Contains(1000));
        // A refused line must leave the gate shut as well as the list unchanged.
        QVERIFY(!GateOpen(list, 1000));
        for (int line = 1; line <= BreakpointList::Capacity; ++line)
            QVERIFY2(list.Contains(line), qPrintable(QString::number(line)));
        // Freeing one slot lets the refused line in, and the line added last stays present.
        list.Remove(1);
        list.Add(1000);
        QVERIFY(list.Contains(1000));
        QVERIFY(list.Contains(BreakpointList::Capacity));
    }

    void gateFollowsTheLines_data()
    {
        // The rows treat 12 and this line as sharing one gate bit, so the gate may open for a line
        // with no breakpoint.
        const int sameBit = 12 + LUA_LINEGATE_BITS;
        QTest::addColumn<QList<int>>("added");
        QTest::addColumn<QList<int>>("removed");
        QTest::addColumn<int>("line");
        QTest::addColumn<bool>("open");
        QTest::newRow("a breakpoint line") << QList<int>{12} << QList<int>{} << 12 << true;
        QTest::newRow("the next line") << QList<int>{12} << QList<int>{} << 13 << false;
        QTest::newRow("a line sharing the bit") << QList<int>{12} << QList<int>{} << sameBit << true;
        QTest::newRow("the only line removed") << QList<int>{12} << QList<int>{12} << 12 << false;
        // A shared bit must stay set while any line that uses it remains, and clear only once both
        // are removed.
        QTest::newRow("one sharer removed") << QList<int>{12, sameBit} << QList<int>{12} << 12 << true;
        QTest::newRow("the other sharer removed") << QList<int>{12, sameBit} << QList<int>{sameBit} << 12 << true;
        QTest::newRow("both sharers removed") << QList<int>{12, sameBit} << QList<int>{sameBit, 12} << 12 << false;
        // Removing 3 moves 12 forward in the list; the gate must still show it.
        QTest::newRow("a line moved up by a removal") << QList<int>{3, 12} << QList<int>{3} << 12 << true;
    }

    void gateFollowsTheLines()
    {
        QFETCH(QList<int>, added);
        QFETCH(QList<int>, removed);
        QFETCH(int, line);
        QFETCH(bool, open);
        BreakpointList list;
        for (int each : added)
            list.Add(each);
        for (int each : removed)
            list.Remove(each);
        QCOMPARE(GateOpen(list, line), open);
    }

    void clearEmptiesTheListAndShutsTheGate()
    {
        BreakpointList list;
        for (int line = 1; line <= BreakpointList::Capacity; ++line)
            list.Add(line);
        list.Clear();
        for (int line = 1; line <= BreakpointList::Capacity; ++line) {
            QVERIFY2(!list.Contains(line), qPrintable(QString::number(line)));
            QVERIFY2(!GateOpen(list, line), qPrintable(QString::number(line)));
        }
        // Clear must free every slot, not just hide the lines from Contains.
        QCOMPARE(Room(list), BreakpointList::Capacity);
    }

    // The interpreter keeps its verdict on a function until the stamp moves: every
    // change of the gate must move it, to an even value other than 0, which the
    // interpreter's marks of unasked and open functions never equal.
    void everyGateChangeMovesTheStamp_data()
    {
        QTest::addColumn<QList<int>>("before");
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("line");
        QTest::newRow("add") << QList<int>{} << QStringLiteral("add") << 3;
        QTest::newRow("add beside others") << QList<int>{3, 5} << QStringLiteral("add") << 7;
        QTest::newRow("remove") << QList<int>{3, 5} << QStringLiteral("remove") << 3;
        QTest::newRow("remove the last one") << QList<int>{3} << QStringLiteral("remove") << 3;
        QTest::newRow("clear") << QList<int>{3, 5} << QStringLiteral("clear") << 0;
        // NoteGateChange must move the stamp even though no line changes.
        QTest::newRow("command word") << QList<int>{3} << QStringLiteral("note") << 0;
    }

    void everyGateChangeMovesTheStamp()
    {
        QFETCH(QList<int>, before);
        QFETCH(QString, change);
        QFETCH(int, line);
        BreakpointList list;
        for (int held : before)
            list.Add(held);
        const std::uint32_t old = list.GateStamp()->load();
        if (change == QLatin1String("add"))
            list.Add(line);
        else if (change == QLatin1String("remove"))
            list.Remove(line);
        else if (change == QLatin1String("clear"))
            list.Clear();
        else
            list.NoteGateChange();
        const std::uint32_t now = list.GateStamp()->load();
        QVERIFY(now != old);
        // The stamp must stay even, as the comment above requires.
        QCOMPARE(now % 2, 0u);
        QVERIFY(now != 0);
    }
};

QTEST_GUILESS_MAIN(TestBreakpointList)
#include "tst_breakpointlist.moc"

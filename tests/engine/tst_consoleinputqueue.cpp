/*
 * Checks ConsoleInputQueue reads: how ReadNumber parses and what it leaves behind, and how
 * ReadLine blocks until input comes or a stop is requested. It also checks that Replace reopens
 * input closed by End and that reads respect small buffer sizes. Tests that block run the read on
 * a std::thread and feed or stop the queue from the test thread after a pause. Latency bounds go
 * through ScaledMs. The abort flag is shared by the whole process, so init clears it before each
 * test.
 */
#include "abortflag.h"
#include "consoleinputqueue.h"
#include "timescale.h"

#include <QElapsedTimer>
#include <QThread>
#include <QtTest>

#include <thread>

namespace {

QByteArray ReadRest(ConsoleInputQueue &queue)
{
    // Called only after End or with input already present, so one Read of up to 64 bytes returns
    // everything left.
    char rest[64];
    const int count = queue.Read(rest, sizeof rest);
    return QByteArray(rest, count);
}

} // namespace

class TestConsoleInputQueue : public QObject
{
    Q_OBJECT

private slots:
    void init() { ClearAbortRequest(); }

    void readNumber_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<bool>("converted");
        QTest::addColumn<double>("value");
        QTest::addColumn<QByteArray>("left");
        QTest::newRow("line feed consumed") << QByteArray("3.5\n") << true << 3.5 << QByteArray();
        // The reader starts at -1, so an expected 0.0 shows that a failed conversion stores zero;
        // the sign stays unconsumed.
        QTest::newRow("lone sign") << QByteArray("-2") << false << 0.0 << QByteArray("-2");
        // Only "1" is taken; the exponent is left in the queue.
        QTest::newRow("incomplete exponent") << QByteArray("1e5") << true << 1.0 << QByteArray("e5");
        QTest::newRow("stops at blank") << QByteArray("12 34") << true << 12.0 << QByteArray(" 34");
        QTest::newRow("leading point") << QByteArray(".5\n") << false << 0.0 << QByteArray(".5\n");
        QTest::newRow("letter") << QByteArray("x1") << false << 0.0 << QByteArray("x1");
        // With no trailing line feed, End is what finishes the number.
        QTest::newRow("until input ends") << QByteArray("250") << true << 250.0 << QByteArray();
    }

    void readNumber()
    {
        QFETCH(QByteArray, input);
        QFETCH(bool, converted);
        QFETCH(double, value);
        QFETCH(QByteArray, left);
        ConsoleInputQueue queue;
        queue.Add(input);
        queue.End();
        double read = -1;
        QCOMPARE(queue.ReadNumber(&read), converted);
        QCOMPARE(read, value);
        QCOMPARE(ReadRest(queue), left);
    }

    void readLineWakesOnInput()
    {
        ConsoleInputQueue queue;
        char line[32] = {};
        QElapsedTimer sinceInput;
        qint64 latency = -1;
        bool gotLine = false;
        std::thread reader([&] {
            gotLine = queue.ReadLine(line, sizeof line);
            latency = sinceInput.elapsed();
        });
        // Gives the reader time to block on the empty queue before input arrives.
        QThread::msleep(250);
        sinceInput.start();
        queue.Add("typed\n");
        reader.join();
        QVERIFY(gotLine);
        QCOMPARE(QByteArray(line), QByteArray("typed\n"));
        // Measured from Add to the reader's return, so a reader that only polled slowly would
        // fail.
        QVERIFY2(latency < ScaledMs(50), qPrintable(QString::number(latency)));
    }

    void readLineGivesUpOnStop()
    {
        ConsoleInputQueue queue;
        // Starts with 'x' so the test can see ReadLine write a terminator even when it fails.
        char line[32] = {'x'};
        bool gotLine = true;
        QElapsedTimer sinceStop;
        qint64 latency = -1;
        std::thread reader([&] {
            gotLine = queue.ReadLine(line, sizeof line);
            latency = sinceStop.elapsed();
        });
        QThread::msleep(250);
        sinceStop.start();
        // Set from this thread; the blocked reader must notice it and return false.
        RequestAbort();
        reader.join();
        // Cleared before the checks, so a failing check cannot leave the flag set.
        ClearAbortRequest();
        QVERIFY(!gotLine);
        QCOMPARE(line[0], '\0');
        QVERIFY2(latency <= ScaledMs(150), qPrintable(QString::number(latency)));
    }

    // Input of the last run, and its end, must not reach the next one: after Replace a
    // read that empties the queue waits for more instead of returning.
    void replaceOpensTheInputAgain()
    {
        ConsoleInputQueue queue;
        queue.Add("old");
        queue.End();
        // Without the reopen, the read would return "new" at once because of the earlier End.
        queue.Replace("new");
        char bytes[4] = {};
        int count = -1;
        std::thread reader([&] { count = queue.Read(bytes, sizeof bytes); });
        QThread::msleep(250);
        queue.Add("!");
        reader.join();
        QCOMPARE(QByteArray(bytes, count), QByteArray("new!"));
    }

    void readStoresAtMostSizeMinusOne()
    {
        ConsoleInputQueue queue;
        queue.Add("abcdef\n");
        queue.End();
        char line[4];
        QVERIFY(queue.ReadLine(line, sizeof line));
        // A 4-byte buffer takes 3 bytes plus the terminator, leaving "def\n".
        QCOMPARE(QByteArray(line), QByteArray("abc"));
        char bytes[2];
        // Read fills all of its buffer and adds no terminator.
        QCOMPARE(queue.Read(bytes, 2), 2);
        QCOMPARE(QByteArray(bytes, 2), QByteArray("de"));
        QVERIFY(queue.HasInput());
        QCOMPARE(ReadRest(queue), QByteArray("f\n"));
        QVERIFY(!queue.HasInput());
    }

    void readLineLeavesTinyBuffersIntact_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QByteArray>("buffer"); // what the buffer holds afterwards
        // Size 0 returns false and writes nothing; size 1 writes only the terminator and also
        // returns false; size 2 reads one byte.
        QTest::newRow("no room") << 0 << QByteArray("##");
        QTest::newRow("room for the terminator only") << 1 << QByteArray("\0#", 2);
        QTest::newRow("one byte") << 2 << QByteArray("a\0", 2);
    }

    // The bytes behind the given size stay untouched, and nothing is taken that the
    // buffer cannot hold.
    void readLineLeavesTinyBuffersIntact()
    {
        QFETCH(int, size);
        QFETCH(QByteArray, buffer);
        ConsoleInputQueue queue;
        queue.Add("abc\n");
        queue.End();
        char bytes[2] = {'#', '#'};
        QCOMPARE(queue.ReadLine(bytes, size), size == 2);
        QCOMPARE(QByteArray(bytes, 2), buffer);
        // size - 1 bytes are consumed: size 0 leaves "abc\n" and size 2 leaves "bc\n".
        QCOMPARE(ReadRest(queue), QByteArray("abc\n").mid(qMax(0, size - 1)));
    }
};

QTEST_GUILESS_MAIN(TestConsoleInputQueue)
#include "tst_consoleinputqueue.moc"

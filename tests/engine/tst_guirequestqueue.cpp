/*
 * Tests GuiRequestQueue, which carries callables posted from other threads to the thread of its
 * context object and bounds how much may wait there. A post costs 1 unless a cost is given. Once
 * the pending cost reaches Capacity the poster blocks until the GUI thread drains the queue, or
 * until a stop request plus WakeWaiters lets it go. An oversized request waits for an empty
 * backlog. A post made on the GUI thread runs the waiting requests and then its own before it
 * returns. The last test runs an endless drawing script and checks that the bound holds it until
 * Stop.
 */
#include "timescale.h"
#include "abortflag.h"
#include "guirequestqueue.h"
#include "luathread.h"

#include <QtTest>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Counts the points a script's requests deliver; the other drawing requests of a
// script thread have no slot here and go nowhere.
class PointCounter : public QObject
{
    Q_OBJECT

public:
    int points = 0;

public slots:
    // The only slot here, for the point requests that gfx.draw_pnt produces.
    void SlotGfxDrawPoint(int, int) { ++points; }
};

} // namespace

class TestGuiRequestQueue : public QObject
{
    Q_OBJECT

private slots:
    // RequestAbort in one test would otherwise stay set for the next.
    void cleanup() { ClearAbortRequest(); }
    void requestsRunOnGuiThreadInOrder();
    void posterWaitsWhileBacklogIsFull();
    void abortEndsTheWaitAtOnce();
    void oversizedRequestWaitsForEmptyBacklogThenGoesAlone();
    void postOnGuiThreadRunsBehindWaitingRequests();
    void endlessScriptIsHeldAtTheBoundAndStops();
};

void TestGuiRequestQueue::requestsRunOnGuiThreadInOrder()
{
    QObject context;
    GuiRequestQueue queue(&context);
    // Over three times Capacity, so the poster fills the backlog again and again and must wait for
    // draining each time.
    const int count = 3 * GuiRequestQueue::Capacity + 17;
    std::vector<int> seen;
    std::atomic<bool> wrongThread{false};
    QThread *gui = QThread::currentThread();
    std::thread poster([&] {
        for (int i = 0; i < count; ++i)
            queue.Post([&, i] {
                if (QThread::currentThread() != gui)
                    wrongThread = true;
                seen.push_back(i);
            });
    });
    // The wait processes events, which runs the requests and unblocks the poster; join comes only
    // after all have run.
    QTRY_COMPARE_WITH_TIMEOUT(int(seen.size()), count, ScaledMs(20000));
    poster.join();
    QVERIFY(!wrongThread);
    for (int i = 0; i < count; ++i)
        QCOMPARE(seen[i], i);
}

void TestGuiRequestQueue::posterWaitsWhileBacklogIsFull()
{
    QObject context;
    GuiRequestQueue queue(&context);
    std::atomic<int> posted{0};
    int ran = 0;
    const int count = GuiRequestQueue::Capacity + 500;
    // The GUI thread handles no events until the poster is stuck.
    std::thread poster([&] {
        for (int i = 0; i < count; ++i) {
            queue.Post([&ran] { ++ran; });
            ++posted;
        }
    });
    QElapsedTimer timer;
    timer.start();
    while (posted < int(GuiRequestQueue::Capacity) && timer.elapsed() < ScaledMs(10000))
        QThread::msleep(1);
    // Extra time with no events processed, to show the poster stays stuck at exactly Capacity
    // posts.
    QThread::msleep(100);
    QCOMPARE(posted.load(), int(GuiRequestQueue::Capacity));
    QCOMPARE(queue.PendingCost(), GuiRequestQueue::Capacity);
    QCOMPARE(ran, 0);
    QTRY_COMPARE_WITH_TIMEOUT(ran, count, ScaledMs(10000));
    poster.join();
}

void TestGuiRequestQueue::abortEndsTheWaitAtOnce()
{
    QObject context;
    GuiRequestQueue queue(&context);
    std::atomic<int> posted{0};
    std::atomic<bool> done{false};
    std::thread poster([&] {
        // Capacity + 1 posts: the last one blocks.
        for (std::size_t i = 0; i < GuiRequestQueue::Capacity + 1; ++i) {
            queue.Post([] {});
            ++posted;
        }
        done = true;
    });
    while (posted < int(GuiRequestQueue::Capacity))
        QThread::msleep(1);
    QThread::msleep(50);
    QVERIFY(!done);
    QElapsedTimer sinceStop;
    sinceStop.start();
    RequestAbort();
    // WakeWaiters lets the blocked poster see the stop request; its request is still queued, so
    // the pending cost becomes Capacity + 1.
    queue.WakeWaiters();
    while (!done && sinceStop.elapsed() < ScaledMs(5000))
        QThread::usleep(100);
    // Nothing was drained: only the stop request let the poster go on.
    QVERIFY(done);
    QCOMPARE(queue.PendingCost(), GuiRequestQueue::Capacity + 1);
    poster.join();
    // Runs the leftover requests before the queue and context go away.
    QCoreApplication::processEvents();
}

void TestGuiRequestQueue::oversizedRequestWaitsForEmptyBacklogThenGoesAlone()
{
    QObject context;
    GuiRequestQueue queue(&context);
    std::vector<int> seen;
    std::atomic<bool> bigPosted{false};
    std::thread poster([&] {
        queue.Post([&seen] { seen.push_back(1); });
        // A cost of 10 × Capacity can never fit beside other requests. After 100 ms without
        // events, only the first request's cost of 1 is pending and the big post has not returned.
        queue.Post([&seen] { seen.push_back(2); }, 10 * GuiRequestQueue::Capacity);
        bigPosted = true;
    });
    QThread::msleep(100);
    QVERIFY(!bigPosted);
    QCOMPARE(queue.PendingCost(), std::size_t(1));
    // Processing events runs request 1; the empty backlog then admits the big request, which runs
    // next.
    QTRY_COMPARE(int(seen.size()), 2);
    QVERIFY(bigPosted);
    poster.join();
    QCOMPARE(seen, (std::vector<int>{1, 2}));
}

void TestGuiRequestQueue::postOnGuiThreadRunsBehindWaitingRequests()
{
    QObject context;
    GuiRequestQueue queue(&context);
    std::vector<int> seen;
    std::thread poster([&] {
        for (int i = 0; i < 3; ++i)
            queue.Post([&seen, i] { seen.push_back(i); });
    });
    poster.join();
    // A post on the GUI thread runs the three waiting requests and then its own before it returns,
    // so a later processEvents finds nothing left to run.
    queue.Post([&seen] { seen.push_back(99); });
    QCOMPARE(seen, (std::vector<int>{0, 1, 2, 99}));
    QCoreApplication::processEvents();
    QCOMPARE(seen.size(), std::size_t(4));
}

void TestGuiRequestQueue::endlessScriptIsHeldAtTheBoundAndStops()
{
    PointCounter counter;
    LuaThread thread(nullptr, &counter, nullptr, nullptr);
    // gfx.draw_pnt reaches PointCounter's slot through the gfx receiver.
    thread.ExecuteCode("while true do gfx.draw_pnt(1, 1) end");
    // The GUI thread handles no events meanwhile: unheld, the script would have made
    // millions of requests by now.
    QThread::msleep(500);
    QVERIFY(thread.isRunning());
    thread.RequestStop();
    QVERIFY(thread.WaitForRunEnd(ScaledMs(5000)));
    // A run ended by Stop counts as failed.
    QVERIFY(thread.LastRunFailed());
    QCoreApplication::processEvents();
    // Capacity points were held in the backlog; the one more allowed is the post that was blocked
    // when Stop came, which is still queued as in abortEndsTheWaitAtOnce.
    QVERIFY2(counter.points >= int(GuiRequestQueue::Capacity) && counter.points <= int(GuiRequestQueue::Capacity) + 1,
             qPrintable(QString::number(counter.points)));
}

QTEST_MAIN(TestGuiRequestQueue)
#include "tst_guirequestqueue.moc"

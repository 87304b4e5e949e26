#include "abortflag.h"
#include "capturedstreams.h"
#include "filecontents.h"
#include "longcalls.h"
#include "luathread.h"
#include "signalcounter.h"
#include "timescale.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace {

// The address space the process uses now, in bytes.
rlim_t AddressSpaceInUse()
{
    std::ifstream statm("/proc/self/statm");
    rlim_t pages = 0;
    statm >> pages;
    return pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
}

} // namespace

// A script that keeps the thread busy for a while without being stoppable by the
// abort check: one long native call.
static const char *const LongNativeCall = "os.execute('sleep 1')";

class TestLuaThread : public QObject
{
    Q_OBJECT

private:
    std::string run(LuaThread &thread, const QString &code)
    {
        thread.ExecuteCode(code.toUtf8());
        [[maybe_unused]] const bool finished = thread.WaitForRunEnd(ScaledMs(10000));
        Q_ASSERT(finished);
        return streams.takeOut();
    }

    void startBusyScript(LuaThread &thread)
    {
        const SignalCounter started(&thread, &LuaThread::LuaStarted);
        thread.ExecuteCode(LongNativeCall);
        QTRY_COMPARE_WITH_TIMEOUT(started.count(), 1, TryTimeoutMs());
        QTest::qWait(100); // past the start of the chunk, so `running` is set
    }

    // The message of the runtime error an operation throws; empty when it does not.
    template <class Operation>
    static QString refusal(Operation operation)
    {
        try {
            operation();
        } catch (const std::runtime_error &error) {
            return QString::fromLatin1(error.what());
        }
        return QString();
    }

    CapturedStreams streams;

private slots:
    void globalsSurviveRunsUntilReset()
    {
        LuaThread thread(nullptr, nullptr, nullptr, nullptr);
        run(thread, QStringLiteral("x = 5"));
        QCOMPARE(run(thread, QStringLiteral("print(x)")), std::string("5\n"));
        QCOMPARE(run(thread, QStringLiteral("x = x + 1 print(x)")), std::string("6\n"));
        thread.ResetLua();
        QCOMPARE(run(thread, QStringLiteral("print(x)")), std::string("nil\n"));
    }

    void scriptErrorsAreReported_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expectedStart");
        QTest::addColumn<QString>("expectedEnd");
        QTest::newRow("error value not a string") << "error({})" << "ERROR: unknown\n" << "";
        QTest::newRow("error value nil") << "error()" << "ERROR: unknown\n" << "";
        QTest::newRow("string without location") << "error('boom', 0)" << "ERROR: boom\n" << "";
        QTest::newRow("number without location") << "error(42, 0)" << "ERROR: 42\n" << "";
        QTest::newRow("syntax error") << "x = = 1" << "ERROR: " << "unexpected symbol near '='\n";
        QTest::newRow("runtime error") << "local t = nil\nprint(t.x)" << "ERROR: "
                                       << "attempt to index local 't' (a nil value)\n";
    }

    void scriptErrorsAreReported()
    {
        QFETCH(QString, code);
        QFETCH(QString, expectedStart);
        QFETCH(QString, expectedEnd);
        LuaThread thread(nullptr, nullptr, nullptr, nullptr);
        const SignalCounter stopped(&thread, &LuaThread::LuaStopped);
        run(thread, code);
        const QString err = QString::fromStdString(streams.takeErr());
        QVERIFY2(err.startsWith(expectedStart), qPrintable(err));
        QVERIFY2(err.endsWith(expectedEnd), qPrintable(err));
        QTRY_COMPARE_WITH_TIMEOUT(stopped.count(), 1, TryTimeoutMs());
        // The state stays usable after an error.
        QCOMPARE(run(thread, QStringLiteral("print('still here')")), std::string("still here\n"));
    }

    void runReportsStartThenStop()
    {
        LuaThread thread(nullptr, nullptr, nullptr, nullptr);
        QStringList events;
        connect(&thread, &LuaThread::LuaStarted, this, [&] { events << "started"; });
        connect(&thread, &LuaThread::LuaStopped, this, [&] { events << "stopped"; });
        run(thread, QStringLiteral("local a = 1"));
        QTRY_COMPARE_WITH_TIMEOUT(events, QStringList({"started", "stopped"}), TryTimeoutMs());
    }

    void executeWhileRunningIsRefused()
    {
        LuaThread thread(nullptr, nullptr, nullptr, nullptr);
        startBusyScript(thread);
        QCOMPARE(refusal([&] { thread.ExecuteCode("x = 1"); }),
                 QStringLiteral("LuaThread: can not execute code because lua is running"));
        QVERIFY(thread.WaitForRunEnd(ScaledMs(10000)));
        QCOMPARE(run(thread, QStringLiteral("print(x)")), std::string("nil\n"));
    }

    void resetWhileRunningIsRefused()
    {
        LuaThread thread(nullptr, nullptr, nullptr, nullptr);
        run(thread, QStringLiteral("kept = 'yes'"));
        startBusyScript(thread);
        QCOMPARE(refusal([&] { thread.ResetLua(); }),
                 QStringLiteral("can not reset Lua because a script is running"));
        QVERIFY(thread.WaitForRunEnd(ScaledMs(10000)));
        QCOMPARE(run(thread, QStringLiteral("print(kept)")), std::string("yes\n"));
    }

    void stopBeforeRunHasNoLastingEffect()
    {
        LuaThread thread(nullptr, nullptr, nullptr, nullptr);
        RequestAbort();
        QCOMPARE(run(thread, QStringLiteral("for i = 1, 3 do end print('ran')")), std::string("ran\n"));
        QVERIFY(!IsAbortRequested());
    }

    void stopLeavesNothingArmedForTheNextRun_data()
    {
        QTest::addColumn<bool>("debugMode");
        QTest::newRow("debug mode off") << false;
        QTest::newRow("debug mode on") << true;
    }

    // The hook that a stop arms goes with the run: the next run, and a coroutine kept
    // from the stopped one, run on in whichever debug mode was set.
    void stopLeavesNothingArmedForTheNextRun()
    {
        QFETCH(bool, debugMode);
        LuaThread thread(nullptr, nullptr, nullptr, nullptr);
        thread.SetDebugMode(debugMode);
        thread.ExecuteCode("co = coroutine.create(function() while true do coroutine.yield() end end)\n"
                           "coroutine.resume(co) while true do end");
        QTest::qWait(200);
        thread.RequestStop();
        QVERIFY(thread.WaitForRunEnd(ScaledMs(5000)));
        QVERIFY(streams.takeErr().find("SCRIPT EXECUTION ABORTED!") != std::string::npos);
        QCOMPARE(thread.IsDebugModeOn(), debugMode);
        const std::string hooks = debugMode ? "external hook\texternal hook\n" : "nil\tnil\n";
        QCOMPARE(run(thread, QStringLiteral("for i = 1, 3 do assert(coroutine.resume(co)) end\n"
                                            "print(debug.gethook(), (debug.gethook(co)))")),
                 hooks);
        QVERIFY(!thread.LastRunFailed());
        QCOMPARE(thread.IsDebugModeOn(), debugMode);
    }

    void stopDuringAWaitNamesTheWaitingLine_data()
    {
        QTest::addColumn<QString>("wait");
        QTest::newRow("line") << "io.read()";
        QTest::newRow("number") << "io.read('*n')";
        QTest::newRow("bytes") << "io.read(5)";
        QTest::newRow("lines") << "for l in io.lines() do end";
        QTest::newRow("standard input file") << "io.stdin:read()";
        QTest::newRow("delay") << "sys.delay(30)";
    }

    // The stop names the line that waited; the next line would read as if the wait
    // had ended.
    void stopDuringAWaitNamesTheWaitingLine()
    {
        QFETCH(QString, wait);
        LuaThread thread(nullptr, nullptr, nullptr, nullptr);
        thread.ExecuteCode(QStringLiteral("local a = 1\n%1\nlocal b = 2\n").arg(wait).toUtf8());
        QTest::qWait(200);
        thread.RequestStop();
        QVERIFY(thread.WaitForRunEnd(ScaledMs(5000)));
        const QString err = QString::fromStdString(streams.takeErr());
        QCOMPARE(err, QStringLiteral("ERROR: [\"%1\"] LINE 2: SCRIPT EXECUTION ABORTED!\n").arg(wait));
    }

    // Stop pressed right after Run, before the new thread has run a line, ends the run.
    void stopRightAfterStartIsKept()
    {
        LuaThread thread(nullptr, nullptr, nullptr, nullptr);
        for (int attempt = 0; attempt < 20; ++attempt) {
            thread.ExecuteCode("while true do end");
            thread.RequestStop();
            QVERIFY2(thread.WaitForRunEnd(ScaledMs(5000)), qPrintable(QString::number(attempt)));
            QVERIFY(thread.LastRunFailed());
        }
        streams.takeErr();
    }

    // LuaStopped may reach the GUI before the thread has returned from run(): a Run
    // pressed then must start the next run, not be refused as "lua is running".
    void runRightAfterStopIsAccepted()
    {
        LuaThread thread(nullptr, nullptr, nullptr, nullptr);
        QSemaphore stopEmitted;
        // Runs on the script thread at the emission, holding the thread in the gap
        // between LuaStopped and its return until the GUI thread has tried to run.
        connect(&thread, &LuaThread::LuaStopped, &thread, [&stopEmitted] {
            stopEmitted.release();
            QThread::msleep(300);
        }, Qt::DirectConnection);
        thread.ExecuteCode("first = 1");
        QVERIFY(stopEmitted.tryAcquire(1, ScaledMs(5000)));
        QVERIFY(!thread.IsScriptActive());
        QCOMPARE(refusal([&] { thread.ExecuteCode("print(first + 1)"); }), QString());
        QVERIFY(stopEmitted.tryAcquire(1, ScaledMs(5000)));
        QVERIFY(thread.WaitForRunEnd(ScaledMs(5000)));
        QCOMPARE(streams.takeOut(), std::string("2\n"));
    }

    void stopEndsLongCalls_data()
    {
        QTest::addColumn<int>("call");
        QTest::addColumn<CallPlace>("place");
        for (const CallPlace place :
             {CallPlace::Plain, CallPlace::InPcall, CallPlace::InCoroutine, CallPlace::InSortComparator}) {
            for (int call = 0; call < int(std::size(longCalls)); ++call)
                QTest::addRow("%s, %s", longCalls[call].name, CallPlaceName(place)) << call << place;
        }
    }

    // Stop ends work that one C function does for seconds as soon as it ends Lua code,
    // wherever that function was called: the run is over within 100 ms, with the abort
    // error at the call's line, and nothing after the call has run.
    void stopEndsLongCalls()
    {
        QFETCH(int, call);
        QFETCH(CallPlace, place);
        const LongCall &longCall = longCalls[call];
        LuaThread thread(nullptr, nullptr, nullptr, nullptr);
        // A test that fails before its Stop must not leave the call running.
        const auto stopAtExit = qScopeGuard([&thread] { thread.RequestStop(); });
        const SignalCounter marked(&thread, &LuaThread::SignalTableClear);
        thread.ExecuteCode(LongCallScript(longCall, place, QStringLiteral("tab.clear()")).toLatin1());
        QTRY_COMPARE_WITH_TIMEOUT(marked.count(), 1, ScaledMs(30000));
        QTest::qWait(20); // into the call
        QElapsedTimer sinceStop;
        sinceStop.start();
        thread.RequestStop();
        QVERIFY(thread.WaitForRunEnd(ScaledMs(10000)));
        const qint64 stopMs = sinceStop.elapsed();
        const QString err = QString::fromStdString(streams.takeErr());
        QVERIFY2(err.startsWith(LongCallAbortPrefix(longCall, place)), qPrintable(err));
        QVERIFY2(err.endsWith(QStringLiteral("SCRIPT EXECUTION ABORTED!\n")), qPrintable(err));
        QCOMPARE(streams.takeOut(), std::string());
        QVERIFY2(stopMs <= ScaledMs(100), qPrintable(QStringLiteral("%1 ms").arg(stopMs)));
    }

    void memoryExhaustionEndsOnlyTheScript_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::newRow("uncaught") << "local t = {} for i = 1, 1e9 do t[i] = {i} end" << "" << "ERROR: not enough memory\n";
        // The run ends normally, with the memory full of garbage until it is collected.
        QTest::newRow("caught by pcall")
            << "for i = 1, 2 do pcall(string.rep, 'x', 2^30) end "
               "print(pcall(function() local t = {} for i = 1, 1e10 do t[i] = {} end end))"
            << "false\tnot enough memory\n" << "";
    }

    // A script that exhausts the process's memory ends with its error, or goes on
    // where it caught it; the thread reports its end, and the thread, the streams and
    // the interpreter state go on working.
    void memoryExhaustionEndsOnlyTheScript()
    {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        QSKIP("a sanitizer reserves more address space than a limit leaves");
#endif
        QFETCH(QString, code);
        QFETCH(QString, out);
        QFETCH(QString, err);
        LuaThread thread(nullptr, nullptr, nullptr, nullptr);
        run(thread, QStringLiteral("kept = 'yes'"));
        const SignalCounter stopped(&thread, &LuaThread::LuaStopped);
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_AS, &saved), 0);
        rlimit limited = saved;
        limited.rlim_cur = AddressSpaceInUse() + 256 * 1024 * 1024;
        QCOMPARE(setrlimit(RLIMIT_AS, &limited), 0);
        thread.ExecuteCode(code.toUtf8());
        const bool finished = thread.WaitForRunEnd(ScaledMs(60000));
        setrlimit(RLIMIT_AS, &saved);
        QVERIFY(finished);
        QTRY_COMPARE_WITH_TIMEOUT(stopped.count(), 1, TryTimeoutMs());
        QCOMPARE(QString::fromStdString(streams.takeOut()), out);
        QCOMPARE(QString::fromStdString(streams.takeErr()), err);
        QCOMPARE(run(thread, QStringLiteral("print(kept, collectgarbage('count') < 64 * 1024)")),
                 std::string("yes\ttrue\n"));
    }

    void memoryLimit_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::newRow("one string") << "print(pcall(string.rep, 'x', 2^27))" << "false\tnot enough memory\n" << "";
        QTest::newRow("many tables") << "local t = {} for i = 1, 1e9 do t[i] = {i} end" << ""
                                     << "ERROR: not enough memory\n";
        QTest::newRow("caught, then more")
            << "for i = 1, 2 do pcall(string.rep, 'x', 2^27) end "
               "print(pcall(function() local t = {} for i = 1, 1e10 do t[i] = {} end end))"
            << "false\tnot enough memory\n" << "";
        QTest::newRow("under the limit") << "print(#string.rep('x', 2^24))" << "16777216\n" << "";
    }

    // Beyond its limit the interpreter's allocation fails as the system's would: a
    // script can catch it, and the state is usable at once by the next run.
    void memoryLimit()
    {
        QFETCH(QString, code);
        QFETCH(QString, out);
        QFETCH(QString, err);
        constexpr std::size_t Limit = 64 << 20;
        LuaThread thread(nullptr, nullptr, nullptr, nullptr);
        thread.SetMemoryLimit(Limit);
        QCOMPARE(thread.MemoryLimit(), Limit);
        const SignalCounter stopped(&thread, &LuaThread::LuaStopped);
        QCOMPARE(QString::fromStdString(run(thread, code)), out);
        QCOMPARE(QString::fromStdString(streams.takeErr()), err);
        QTRY_COMPARE_WITH_TIMEOUT(stopped.count(), 1, TryTimeoutMs());
        // What the script filled the memory with is given back.
        QCOMPARE(run(thread, QStringLiteral("print(#string.rep('y', 2^24))")), std::string("16777216\n"));
    }

    void consoleLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::newRow("values") << "1, nil, 3" << "1\tnil\t3\n" << "";
        QTest::newRow("every value of a call") << "select(2, 'a', 'b', 'c')" << "b\tc\n" << "";
        QTest::newRow("comment at the end") << "1 + 1 -- two" << "2\n" << "";
        QTest::newRow("statement") << "y = 2" << "" << "";
        // A table result shows as its preview, read raw; print itself is unchanged.
        QTest::newRow("a table") << "{1, 2, 3}" << "{1, 2, 3}\n" << "";
        QTest::newRow("tables among other values") << "{}, 'a', {x = {1}}" << "{}\ta\t{x = {…}}\n" << "";
        QTest::newRow("a table with __tostring")
            << "setmetatable({7}, {__tostring = function() return 'seven' end})" << "{7}\n" << "";
        QTest::newRow("print calls __tostring as ever")
            << "print(setmetatable({7}, {__tostring = function() return 'seven' end}))" << "seven\n" << "";
        // Not a tail call: the line is the level that called the function.
        QTest::newRow("error at the caller's level") << "blame()" << ""
                                                     << "ERROR: [\"blame()\"] LINE 1: bad argument\n";
        QTest::newRow("error in an expression names the line")
            << "nothing.x" << "" << "ERROR: [\"nothing.x\"] LINE 1: attempt to index global 'nothing' (a nil value)\n";
        QTest::newRow("error in an expression before a comment")
            << "nothing.x -- note" << ""
            << "ERROR: [\"nothing.x -- note\"] LINE 2: attempt to index global 'nothing' (a nil value)\n";
        QTest::newRow("error in a statement") << "local v = blame()" << ""
                                              << "ERROR: [\"local v = blame()\"] LINE 1: bad argument\n";
    }

    void consoleLines()
    {
        QFETCH(QString, line);
        QFETCH(QString, out);
        QFETCH(QString, err);
        LuaThread thread(nullptr, nullptr, nullptr, nullptr);
        run(thread, QStringLiteral("function blame() error('bad argument', 2) end"));
        thread.ExecuteConsoleLine(line.toUtf8());
        QVERIFY(thread.WaitForRunEnd(ScaledMs(10000)));
        QCOMPARE(QString::fromStdString(streams.takeOut()), out);
        QCOMPARE(QString::fromStdString(streams.takeErr()), err);
    }

    void scriptLineHookIsToldOnce_data()
    {
        QTest::addColumn<bool>("debugMode");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("err");
        const QString told = QStringLiteral(
            "the script set a line hook of its own; breakpoints do not halt while it is set\n");
        const QString twice = QStringLiteral("for i = 1, 2 do debug.sethook(function() end, 'l') debug.sethook() end");
        QTest::newRow("line hook in debug mode") << true << twice << told;
        QTest::newRow("line hook of a coroutine")
            << true << "local co = coroutine.create(function() end) debug.sethook(co, print, 'l')" << told;
        QTest::newRow("count hook only") << true << "debug.sethook(function() end, '', 100) debug.sethook()" << "";
        QTest::newRow("without debug mode") << false << twice << "";
    }

    // Breakpoints halt through the one hook that a script's own takes the place of.
    void scriptLineHookIsToldOnce()
    {
        QFETCH(bool, debugMode);
        QFETCH(QString, code);
        QFETCH(QString, err);
        LuaThread thread(nullptr, nullptr, nullptr, nullptr);
        thread.SetDebugMode(debugMode);
        run(thread, code);
        QCOMPARE(QString::fromStdString(streams.takeErr()), err);
        // Every run may tell it again.
        run(thread, code);
        QCOMPARE(QString::fromStdString(streams.takeErr()), err);
    }

    // Finalizers are script code: at the interpreter's end one that loops is stopped
    // as a script is, however the state ends. A file the script left open is still
    // written out, since its finalizer is C; a reset leaves no stop for the next run.
    void interpreterEndStopsLoopingFinalizers_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::newRow("Reset Lua") << "reset";
        QTest::newRow("closed on the script thread") << "close";
        QTest::newRow("thread object destroyed") << "destroy";
    }

    void interpreterEndStopsLoopingFinalizers()
    {
        QFETCH(QString, ending);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("left-open.txt"));
        auto thread = std::make_unique<LuaThread>(nullptr, nullptr, nullptr, nullptr);
        run(*thread, QStringLiteral("local p = newproxy(true) getmetatable(p).__gc = function() while true do end end "
                                    "keep = p out = io.open('%1', 'w') out:write('written')")
                         .arg(file));
        QCOMPARE(streams.takeErr(), std::string());
        QElapsedTimer elapsed;
        elapsed.start();
        if (ending == "reset")
            thread->ResetLua();
        else if (ending == "close")
            QVERIFY(thread->CloseInterpreter(ScaledMs(5000)));
        else
            thread.reset();
        QVERIFY2(elapsed.elapsed() < ScaledMs(5000), qPrintable(QString::number(elapsed.elapsed())));
        QCOMPARE(FileContents(file), QByteArray("written"));
        if (ending == "reset")
            QCOMPARE(run(*thread, QStringLiteral("print(keep, 1 + 1)")), std::string("nil\t2\n"));
    }

    // Work in C that looks at no stop keeps the thread busy past the bound; the caller
    // learns it and does not wait.
    void closingGivesUpAtItsBound()
    {
        LuaThread thread(nullptr, nullptr, nullptr, nullptr);
        startBusyScript(thread);
        QElapsedTimer closing;
        closing.start();
        QVERIFY(!thread.CloseInterpreter(200));
        QVERIFY2(closing.elapsed() < ScaledMs(800), qPrintable(QString::number(closing.elapsed())));
        QVERIFY(thread.CloseInterpreter(ScaledMs(10000)));
    }

    void socketCoreIsOpened()
    {
        LuaThread thread(nullptr, nullptr, nullptr, nullptr);
        QCOMPARE(run(thread, QStringLiteral(
                     "print(type(socket), type(socket.tcp), package.loaded.socket == socket)")),
                 std::string("table\tfunction\ttrue\n"));
    }
};

QTEST_GUILESS_MAIN(TestLuaThread)
#include "tst_luathread.moc"

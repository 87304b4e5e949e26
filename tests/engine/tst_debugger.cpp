/*
 * Checks the Lua debugger built into LuaThread by running small scripts and comparing where they
 * halt, what the halted script shows and what reaches the captured output. Each test builds a
 * LuaThread and, in most tests, a DebugSession on it. The session turns debug mode on, sets the
 * breakpoints and starts the script. On every LuaHalted signal it records the halted line and the
 * call stack depth, runs the test's onHalt queries and then sends the next planned command. The
 * query helpers at the top wrap LuaThread's getters and QueryHalted with the Read* functions, and
 * the tests expect them to be refused unless the script is halted. Configure onHalt, beforeRun and
 * answerHalts before start(), then call finish(), which spins the event loop so that the queued
 * halts are delivered and answered.
 */
#include "capturedstreams.h"
#include "codelines.h"
#include "debugvalues.h"
#include "luathread.h"
#include "refusal.h"
#include "timescale.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <limits>
#include <stdexcept>

namespace {

// The queries of the halted script: those LuaThread names, and the others as the
// debugger's pages make them, through QueryHalted; `frame` is a row of the call stack.
constexpr int AllEntries = LuaThread::AllEntries;

// The size of this list is the depth each HaltRecord stores, so the main chunk alone gives 1;
// outside a halt the tests expect the refusal "debugger not halted".
QList<CallStackEntry> CallStack(LuaThread &thread) { return thread.GetCallStack(); }
QList<VariableEntry> Globals(LuaThread &thread) { return thread.GetGlobalVariables(); }
// Frame 0 is the halted function and 1 its caller; framesShowTheirOwnLocals expects empty lists
// for rows past the bottom of the stack, such as 3 or -1 on a three-row stack.
QList<VariableEntry> Locals(LuaThread &thread, int frame = 0) { return thread.GetLocalVariables(frame); }

// The path's first element is the key a global was listed with, and each later element is a key
// one table further down; numbers go in as doubles, as in {"t", 3.0}, and a path that does not end
// at a table gives no entries.
QList<VariableEntry> GlobalTable(LuaThread &thread, const QList<QVariant> &path, int maxEntries = AllEntries)
{
    return thread.ExpandGlobalTable(path, maxEntries);
}

// Here the path starts with the local's key, its number in the interpreter's count, not its name;
// frame comes last so that most calls can leave it at the halted function.
QList<VariableEntry> LocalTable(LuaThread &thread, const QList<QVariant> &path, int maxEntries = AllEntries,
                                int frame = 0)
{
    return thread.ExpandLocalTable(path, maxEntries, frame);
}

// QueryHalted hands the callback the halted script's state and the level of the halted function;
// FrameLevel turns the stack row `frame` into the level ReadWatches evaluates in, and each
// expression gives one entry, in the order of the list.
QList<VariableEntry> Watches(LuaThread &thread, const QStringList &expressions, int frame = 0)
{
    return thread.QueryHalted([&](lua_State *state, int level) {
        return ReadWatches(state, FrameLevel(level, frame), expressions);
    });
}

// The path starts with the key of the watch's own entry, which watchesEvaluateInTheirFrame takes
// from the listed watch; the empty range reads the whole table, and the total and first fields of
// the result are dropped. Only the halted function's level is used.
QList<VariableEntry> WatchTable(LuaThread &thread, const QString &expression, const QList<QVariant> &path)
{
    return thread.QueryHalted([&](lua_State *state, int level) {
        return ReadWatchTable(state, level, expression, path, {}).entries;
    });
}

// Lines 1 to 10; `inner` runs at depth 3, `outer` at depth 2, the chunk at depth 1.
const char *const CallScript = "local function inner()\n"   // 1
                               "  local a = 1\n"            // 2
                               "  return a\n"               // 3
                               "end\n"                      // 4
                               "local function outer()\n"   // 5
                               "  local b = inner()\n"      // 6
                               "  return b\n"               // 7
                               "end\n"                      // 8
                               "local x = outer()\n"        // 9
                               "print(x)\n";                // 10

// One halt as the session saw it when LuaHalted arrived.
struct HaltRecord
{
    // Stays -1 only if a record is made without a halted line to read.
    int line = -1;
    // The number of call stack rows at the halt: 1 in the main chunk, 3 inside `inner` of
    // CallScript.
    int depth = 0;
};

// Runs scripts in debug mode and plays a list of commands, one per halt (Continue
// once the list is used up). LuaHalted and LuaContinued are counted on the GUI
// thread; at each halt `onHalt` may make queries before the command goes out.
class DebugSession : public QObject
{
public:
    using Command = void (LuaThread::*)();

    // The session keeps a reference, so the thread must outlive it; every test declares the thread
    // first, which makes the session the first to be destroyed.
    explicit DebugSession(LuaThread &thread)
        : thread(thread)
    {
        // Every session run starts in debug mode; breakOnError turns it off again after
        // construction for its row without debug mode.
        thread.SetDebugMode(true);
        // Each halt is recorded and answered here, on the session's thread, only while that thread
        // runs its event loop, as finish() and the QTRY macros make it do.
        connect(&thread, &LuaThread::LuaHalted, this, [this] { onHaltedSignal(); });
        // Compared with the number of halts: each answered halt should produce exactly one
        // LuaContinued, and a Stop while halted counts as one too.
        connect(&thread, &LuaThread::LuaContinued, this, [this] { ++continued; });
        // finish() waits for this count to leave zero.
        connect(&thread, &LuaThread::LuaStopped, this, [this] { ++stopped; });
    }

    // Starts `code` and returns at once; finish() waits for its end.
    void start(const QString &code, const QList<int> &breakpoints, const QList<Command> &plan = {})
    {
        // The plan is replaced as a whole, so commands left over from an earlier run are dropped.
        commands = plan;
        // The records and counters restart with each run, so counts compared after finish() cover
        // this run alone.
        halts.clear();
        continued = 0;
        stopped = 0;
        // Breakpoints from an earlier run on the same thread would otherwise still halt this one.
        thread.ClearBreakpoints();
        for (int line : breakpoints)
            thread.AddBreakpoint(line);
        // Runs once the breakpoints are in place and before the code starts;
        // breakpointSettingsNarrowTheHalt attaches its settings to the last breakpoint here.
        if (beforeRun)
            beforeRun();
        // The script goes in as UTF-8 bytes, so a key written in UTF-8 keeps those bytes, while an
        // 8-bit key has to come from escapes inside the Lua source.
        thread.ExecuteCode(code.toUtf8());
    }

    // The first wait spins the event loop for up to ten scaled seconds, which also delivers and
    // answers every halt; only once LuaStopped has arrived does it wait for the run itself to end.
    // If the stop never comes, it returns false without the second wait.
    bool finish()
    {
        return QTest::qWaitFor([this] { return stopped > 0; }, ScaledMs(10000)) && thread.WaitForRunEnd(ScaledMs(5000));
    }

    // The halted lines in the order the halts came, duplicates kept, as the expectation lists are
    // written.
    QList<int> haltedLines() const
    {
        QList<int> lines;
        for (const HaltRecord &halt : halts)
            lines << halt.line;
        return lines;
    }

    // Filled by onHaltedSignal and read by the tests after finish(), or during the run through the
    // QTRY macros.
    QList<HaltRecord> halts;
    // Runs at each halt after the record is made and before the command goes out, the only window
    // in which queries are answered.
    std::function<void()> onHalt;
    std::function<void()> beforeRun;
    // When false, the halt is left open, and the test itself later queries, continues or stops the
    // script.
    bool answerHalts = true;
    int continued = 0;
    int stopped = 0;

private:
    // The record is taken before onHalt runs, and the command only after it, because any command
    // resumes the script and queries made after that would be refused.
    void onHaltedSignal()
    {
        HaltRecord record;
        record.line = thread.GetHaltedLine();
        record.depth = CallStack(thread).size();
        halts << record;
        if (onHalt)
            onHalt();
        if (!answerHalts)
            return;
        // A pointer to a member, so a plan is just a list such as {StepIn, StepOver}; once it is
        // used up, every further halt gets Continue and the script can run to its end.
        const Command command = commands.isEmpty() ? &LuaThread::Continue : commands.takeFirst();
        (thread.*command)();
    }

    LuaThread &thread;
    QList<Command> commands;
};

// Joins entries as name=value:type, separated by spaces; an entry named b with value 40 and type
// number reads "b=40:number". An empty list gives an empty string, which the tests use to mean
// that a query found nothing.
QString Describe(const QList<VariableEntry> &entries)
{
    QStringList parts;
    for (const VariableEntry &entry : entries)
        parts << entry.name + QLatin1Char('=') + entry.value + QLatin1Char(':') + entry.type;
    return parts.join(QLatin1Char(' '));
}

// Returns the first entry with the name, which is the one listed first when shadowed locals share
// it; the pointer points into `entries`, so that list must outlive its use.
const VariableEntry *Find(const QList<VariableEntry> &entries, const QString &name)
{
    for (const VariableEntry &entry : entries) {
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

// Sorting lets tests compare names without relying on the order the table gave them.
QStringList SortedNames(const QList<VariableEntry> &entries)
{
    QStringList names;
    for (const VariableEntry &entry : entries)
        names << entry.name;
    names.sort();
    return names;
}

} // namespace

// Needed so the test data columns can hold a list of member pointers and QFETCH can read it back.
Q_DECLARE_METATYPE(QList<DebugSession::Command>)

class TestDebugger : public QObject
{
    Q_OBJECT

private:
    // Catches the scripts' output and errors; tests compare what takeOut and takeErr return with
    // the text they expect.
    CapturedStreams streams;

private slots:
    // QtTest calls init before each test function and each data row, so draining both streams here
    // keeps earlier output out of the next comparison.
    void init()
    {
        streams.takeOut();
        streams.takeErr();
    }

    // Each row gives a script, its breakpoints, the commands for the first halts, and the halted
    // lines and call stack depths expected in order.
    void stepsFollowTheDepthRules_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QList<int>>("breakpoints");
        QTest::addColumn<QList<DebugSession::Command>>("commands");
        QTest::addColumn<QList<int>>("expectedLines");
        QTest::addColumn<QList<int>>("expectedDepths");
        // CallScript's own comment gives its line numbers and depths, which the rows below refer
        // to.
        const QString calls = QString::fromLatin1(CallScript);
        using C = QList<DebugSession::Command>;
        QTest::newRow("step in enters every call")
            << calls << QList<int>{9} << C{&LuaThread::StepIn, &LuaThread::StepIn, &LuaThread::StepIn}
            << QList<int>{9, 6, 2, 3} << QList<int>{1, 2, 3, 3};
        QTest::newRow("step over runs calls through")
            << calls << QList<int>{9} << C{&LuaThread::StepOver, &LuaThread::StepOver}
            << QList<int>{9, 10} << QList<int>{1, 1};
        QTest::newRow("step over at a return stops in the caller")
            << calls << QList<int>{3} << C{&LuaThread::StepOver} << QList<int>{3, 7} << QList<int>{3, 2};
        // Each StepOut removes one level, from depth 3 to 2 to 1, and the third one, made in the
        // main chunk, runs to the end.
        QTest::newRow("step out returns level by level")
            << calls << QList<int>{2} << C{&LuaThread::StepOut, &LuaThread::StepOut, &LuaThread::StepOut}
            << QList<int>{2, 7, 10} << QList<int>{3, 2, 1};
        // With no caller to return to, the run ends without a second halt.
        QTest::newRow("step out in the main chunk runs to the end")
            << calls << QList<int>{9} << C{&LuaThread::StepOut} << QList<int>{9} << QList<int>{1};
        QTest::newRow("step out in the main chunk stops at a breakpoint")
            << calls << QList<int>{9, 3} << C{&LuaThread::StepOut} << QList<int>{9, 3} << QList<int>{1, 3};
        QTest::newRow("step over a call that hits a breakpoint")
            << calls << QList<int>{9, 2} << C{&LuaThread::StepOver, &LuaThread::StepOver}
            << QList<int>{9, 2, 3} << QList<int>{1, 3, 3};
        // With no commands, each halt gets Continue, and the breakpoint on the loop body halts
        // once for each of the three passes.
        QTest::newRow("breakpoint in a loop halts on every pass")
            << QStringLiteral("local s = 0\nfor i = 1, 3 do\n  s = s + i\nend\n") << QList<int>{3} << C{}
            << QList<int>{3, 3, 3} << QList<int>{1, 1, 1};
        QTest::newRow("breakpoints on a comment and an empty line never halt")
            << QStringLiteral("local a = 1\n-- note\n\nlocal b = 2\n") << QList<int>{2, 3} << C{}
            << QList<int>{} << QList<int>{};
        // The interpreter keeps, per function, whether any of its lines can halt; a
        // function that ran while none could must still halt once a step, a
        // breakpoint elsewhere or a return from its callee makes one of its lines due.
        const QString nested = QStringLiteral("local function inner(x)\n  return x + 1\nend\n"
                                              "local function outer(x)\n  local y = inner(x)\n  return y * 2\nend\n"
                                              "local a = outer(1)\nlocal b = outer(2)\n");
        QTest::newRow("step in enters a function that ran before the halt")
            << QStringLiteral("local function f(x)\n  return x + 1\nend\nlocal a = f(1)\nlocal b = f(2)\n"
                              "local c = a + b\n")
            << QList<int>{5} << C{&LuaThread::StepIn} << QList<int>{5, 2} << QList<int>{1, 2};
        QTest::newRow("step over from a callee halts in callers that had no breakpoint")
            << nested << QList<int>{2} << C{&LuaThread::StepOver, &LuaThread::StepOver}
            << QList<int>{2, 6, 9, 2} << QList<int>{3, 2, 1, 3};
        // Same halts as the step over row: the third StepOut, made in the main chunk, only ends at
        // the breakpoint reached through the second call.
        QTest::newRow("step out from a callee halts in callers that had no breakpoint")
            << nested << QList<int>{2} << C{&LuaThread::StepOut, &LuaThread::StepOut, &LuaThread::StepOut}
            << QList<int>{2, 6, 9, 2} << QList<int>{3, 2, 1, 3};
        QTest::newRow("a breakpoint in one function halts between calls of another")
            << QStringLiteral("local function quiet(x) return x end\nlocal function loud(x)\n  return x * 2\nend\n"
                              "for i = 1, 3 do\n  quiet(i)\n  loud(i)\nend\n")
            << QList<int>{3} << C{} << QList<int>{3, 3, 3} << QList<int>{2, 2, 2};
        // Lines 4099 and 3 share a bit of the interpreter's line filter: the hook is
        // called for line 3 and must still decide not to halt.
        QTest::newRow("a breakpoint sharing a line's filter bit does not halt there")
            << calls << QList<int>{3 + 4096, 10} << C{} << QList<int>{10} << QList<int>{1};
    }

    // Runs one row: the halted lines and the depths must match in order, and each halt must have
    // been answered exactly once.
    void stepsFollowTheDepthRules()
    {
        QFETCH(QString, code);
        QFETCH(QList<int>, breakpoints);
        QFETCH(QList<DebugSession::Command>, commands);
        QFETCH(QList<int>, expectedLines);
        QFETCH(QList<int>, expectedDepths);
        LuaThread thread(nullptr, nullptr, nullptr, nullptr);
        DebugSession session(thread);
        session.start(code, breakpoints, commands);
        QVERIFY(session.finish());
        QCOMPARE(session.haltedLines(), expectedLines);
        QList<int> depths;
        for (const HaltRecord &halt : session.halts)
            depths << halt.depth;
        QCOMPARE(depths, expectedDepths);
        // One LuaContinued per halt: three planned steps and one final Continue give four for the
        // step in row.
        QCOMPARE(session.continued, expectedLines.size());
        // Any error text would mean the commands had broken the script.
        QVERIFY2(streams.takeErr().empty(), "the script ran to its end without error");
    }

    void breakpointListIsReadBeforeTheFirstLine()
    {
        LuaThread thread(nullptr, nullptr, nullptr, nullptr);
        DebugSession session(thread);
        session.start(QStringLiteral("local a = 1\nlocal b = 2\n"), {1});
        QVERIFY(session.finish());
        QCOMPARE(session.haltedLines(), QList<int>{1});
    }

    // The endless loop keeps the script running, so only Halt can produce a halt here.
    void haltStopsARunningScriptAtItsNextLine()
    {
        LuaThread thread(nullptr, nullptr, nullptr, nullptr);
        DebugSession session(thread);
        session.start(QStringLiteral("local n = 0\nwhile true do\n  n = n + 1\nend\n"), {});
        // The script must be running before Halt, which the tests expect to be refused as "not
        // running" otherwise; the extra 50 ms let it enter the loop.
        QTRY_VERIFY_WITH_TIMEOUT(thread.isRunning(), ScaledMs(5000));
        QTest::qWait(50);
        // The halt is left open so that RequestStop below meets a halted script.
        session.answerHalts = false;
        // The comma operator sends Halt on every poll until a halt has been recorded, so one
        // request that is not taken up does not fail the test.
        QTRY_VERIFY_WITH_TIMEOUT((thread.Halt(), !session.halts.isEmpty()), ScaledMs(5000));
        QVERIFY2(QList<int>({2, 3}).contains(session.halts.first().line),
                 qPrintable(QString::number(session.halts.first().line)));
        thread.RequestStop();
        QVERIFY(session.finish());
    }

    void haltIsIgnoredWithoutDebugMode()
    {
        LuaThread thread(nullptr, nullptr, nullptr, nullptr);
        int halts = 0;
        connect(&thread, &LuaThread::LuaHalted, this, [&] { ++halts; });
        thread.AddBreakpoint(2);
        // The os.clock loop keeps the script busy for about 0.3 s, long enough for Halt to arrive
        // while it runs.
        thread.ExecuteCode("local t = os.clock()\nwhile os.clock() - t < 0.3 do end\n");
        QTRY_VERIFY_WITH_TIMEOUT(thread.isRunning(), ScaledMs(5000));
        QTest::qWait(50);
        thread.Halt();
        QVERIFY(thread.WaitForRunEnd(ScaledMs(5000)));
        // Waits so that any LuaHalted signal already queued would be delivered before the count is
        // checked.
        QTest::qWait(50);
        QCOMPARE(halts, 0);
        // The request left pending does not reach the next run, now in debug mode.
        DebugSession session(thread);
        session.start(QStringLiteral("local a = 1\nlocal b = 2\n"), {});
        QVERIFY(session.finish());
        QCOMPARE(session.halts.size(), 0);
    }

    // The script is started with no breakpoints, so the only halt can come from the breakpoint
    // added while the loop runs.
    void breakpointAddedWhileRunningTakesEffect()
    {
        LuaThread thread(nullptr, nullptr, nullptr, nullptr);
        DebugSession session(thread);
        session.answerHalts = false;
        session.start(QStringLiteral("local n = 0\nwhile true do\n  n = n + 1\nend\n"), {});
        QTRY_VERIFY_WITH_TIMEOUT(thread.isRunning(), ScaledMs(5000));
        QTest::qWait(50);
        thread.AddBreakpoint(3);
        QTRY_COMPARE_WITH_TIMEOUT(session.halts.size(), 1, ScaledMs(5000));
        QCOMPARE(session.halts.first().line, 3);
        thread.RequestStop();
        QVERIFY(session.finish());
    }

    void stopWhileHaltedEndsTheRunAtOnce()
    {
        LuaThread thread(nullptr, nullptr, nullptr, nullptr);
        DebugSession session(thread);
        session.answerHalts = false;
        session.start(QStringLiteral("local a = 1\nlocal b = 2\n"), {2});
        QTRY_COMPARE_WITH_TIMEOUT(session.halts.size(), 1, ScaledMs(5000));
        QElapsedTimer clock;
        clock.start();
        thread.RequestStop();
        QVERIFY(thread.WaitForRunEnd(ScaledMs(2000)));
        // The run must have ended in under 100 scaled ms after RequestStop.
        QVERIFY2(clock.elapsed() < ScaledMs(100), qPrintable(QString::number(clock.elapsed())));
        QVERIFY(session.finish());
        // Ending the halt with Stop still emits LuaContinued once.
        QCOMPARE(session.continued, 1);
        // The abort is reported on the line the script was halted at.
        QCOMPARE(QString::fromStdString(streams.takeErr()),
                 QStringLiteral("ERROR: [\"local b = 2\"] LINE 2: SCRIPT EXECUTION ABORTED!\n"));
    }

    // Without a run, every command is refused as "not running" and every query as "debugger not
    // halted"; Refusal gives the refusal text, and an empty string when the call goes through.
    void commandsInTheWrongStateAreRefused()
    {
        LuaThread thread(nullptr, nullptr, nullptr, nullptr);
        for (DebugSession::Command command : {&LuaThread::Halt, &LuaThread::Continue, &LuaThread::StepIn,
                                              &LuaThread::StepOut, &LuaThread::StepOver})
            QCOMPARE(Refusal([&] { (thread.*command)(); }), QStringLiteral("not running"));
        QCOMPARE(Refusal([&] { CallStack(thread); }), QStringLiteral("debugger not halted"));
        QCOMPARE(Refusal([&] { LocalTable(thread, {QStringLiteral("t")}); }),
                 QStringLiteral("debugger not halted"));

        DebugSession session(thread);
        QString whileHalted;
        // Turning debug mode off while halted is refused, and debug mode stays on afterwards.
        session.onHalt = [&] {
            whileHalted = Refusal([&] { thread.SetDebugMode(false); });
        };
        session.start(QStringLiteral("local a = 1\n"), {1});
        QVERIFY(session.finish());
        QCOMPARE(whileHalted, QStringLiteral("debugger is halted"));
        QVERIFY(thread.IsDebugModeOn());
        // After the run, the halted script is gone: queries are refused again.
        QCOMPARE(Refusal([&] { Globals(thread); }), QStringLiteral("debugger not halted"));
    }

    void continueWhileRunningIsIgnored()
    {
        LuaThread thread(nullptr, nullptr, nullptr, nullptr);
        DebugSession session(thread);
        session.start(QStringLiteral("local t = os.clock()\nwhile os.clock() - t < 0.3 do end\nlocal z = 1\n"), {3});
        QTRY_VERIFY_WITH_TIMEOUT(thread.isRunning(), ScaledMs(5000));
        QTest::qWait(50);
        QCOMPARE(Refusal([&] { thread.Continue(); thread.StepOver(); }), QString());
        QVERIFY(session.finish());
        QCOMPARE(session.haltedLines(), QList<int>{3});
    }

    void valueTexts()
    {
        LuaThread thread(nullptr, nullptr, nullptr, nullptr);
        DebugSession session(thread);
        QList<VariableEntry> locals;
        session.onHalt = [&] { locals = Locals(thread); };
        // The script covers nil, a boolean, numbers, a string with a zero byte, a 10 MiB string, a
        // table, a function, a coroutine and a userdata made by newproxy.
        session.start(QStringLiteral("local n, b, f, third, big = nil, true, 0.1, 1/3, 1234567\n"
                                     "local s, z = 'abc', 'a\\0b'\n"
                                     "local long = string.rep('x', 10 * 1024 * 1024)\n"
                                     "local t, fn, co, u = {}, print, coroutine.create(function() end), newproxy()\n"
                                     "for i = 1, 2 do\n"
                                     "  local last = i\n"
                                     "  local after = last\n"
                                     "end\n"),
                      {7});
        QVERIFY(session.finish());
        QCOMPARE(session.haltedLines(), QList<int>({7, 7}));
        // The loop's control variables are internal temporaries and are left out.
        QCOMPARE(Describe(locals.mid(0, 7)),
                 QStringLiteral("n=nil:nil b=true:boolean f=0.1:number third=0.33333333333333:number "
                                "big=1234567:number s=abc:string z=a:string"));
        const VariableEntry *longText = Find(locals, QStringLiteral("long"));
        QVERIFY(longText != nullptr);
        // The 10 MiB string is cut to DebugValueTextLimit characters followed by "...".
        QCOMPARE(longText->value, QString(DebugValueTextLimit, QLatin1Char('x')) + QStringLiteral("..."));
        QCOMPARE(Find(locals, QStringLiteral("t"))->value, QStringLiteral("{}"));
        // Functions, coroutines and userdata are expected as a hexadecimal address with no other
        // text.
        const QRegularExpression address(QStringLiteral("^0x[0-9a-f]+$"));
        for (const char *name : {"fn", "co", "u"}) {
            const VariableEntry *entry = Find(locals, QString::fromLatin1(name));
            QVERIFY2(entry != nullptr, name);
            QVERIFY2(address.match(entry->value).hasMatch(), qPrintable(entry->value));
        }
        // A local is found again by its number as the interpreter counts them: t is
        // the ninth (shadowed locals share a name).
        QCOMPARE(Find(locals, QStringLiteral("t"))->key, QVariant(9));
        // The function local fn carries no key, while the table t does.
        QVERIFY(Find(locals, QStringLiteral("fn"))->key.isNull());
        QCOMPARE(Find(locals, QStringLiteral("co"))->type, QStringLiteral("thread"));
        QCOMPARE(Find(locals, QStringLiteral("u"))->type, QStringLiteral("userdata"));
        // No listed name may start with '(', the form the interpreter gives its temporaries.
        for (const VariableEntry &entry : locals)
            QVERIFY2(!entry.name.startsWith(QLatin1Char('(')), qPrintable(entry.name));
        // The second pass left last at 2.
        QCOMPARE(Describe({*Find(locals, QStringLiteral("last"))}), QStringLiteral("last=2:number"));
    }

    // A number shows as the script itself would print it, never rounded to fewer digits.
    void numberValueTextsAreTheInterpretersOwn_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("expected");
        QTest::newRow("loop counter") << "25415700" << "25415700";
        QTest::newRow("seven digits") << "1234567" << "1234567";
        QTest::newRow("a third") << "1/3" << "0.33333333333333";
        QTest::newRow("two to the 53rd") << "2^53" << "9.007199254741e+15";
        QTest::newRow("small") << "-1.5e-300" << "-1.5e-300";
        QTest::newRow("negative fraction") << "-2.75" << "-2.75";
    }

    // The same number is read four ways: tostring in the script (s), the local v, the global g and
    // the entry t[1]; all four must read alike.
    void numberValueTextsAreTheInterpretersOwn()
    {
        QFETCH(QString, expression);
        QFETCH(QString, expected);
        LuaThread thread(nullptr, nullptr, nullptr, nullptr);
        DebugSession session(thread);
        QList<VariableEntry> locals;
        QList<VariableEntry> globals;
        QList<VariableEntry> inTable;
        session.onHalt = [&] {
            locals = Locals(thread);
            globals = Globals(thread);
            inTable = GlobalTable(thread, {QStringLiteral("t")});
        };
        session.start(QStringLiteral("local v = %1\nlocal s = tostring(v)\ng = v\nt = {v}\nlocal stop = 1\n")
                          .arg(expression),
                      {5});
        QVERIFY(session.finish());
        QCOMPARE(session.haltedLines(), QList<int>{5});
        QCOMPARE(Find(locals, QStringLiteral("s"))->value, expected);
        QCOMPARE(Find(locals, QStringLiteral("v"))->value, expected);
        QCOMPARE(Find(globals, QStringLiteral("g"))->value, expected);
        // t = {v} puts the value under key 1, so the one entry reads 1=<text>:number.
        QCOMPARE(Describe(inTable), QStringLiteral("1=%1:number").arg(expected));
    }

    // A query runs the script's metamethods on the calling thread; one that never
    // returns is cut after its time, the halted script goes on as if nothing had
    // happened, and Stop still ends it.
    void queriesAreCutAfterTheirTime_data()
    {
        QTest::addColumn<QString>("index");
        QTest::addColumn<bool>("stop");
        QTest::newRow("endless loop") << "function() while true do end end" << false;
        QTest::newRow("endless loop that catches its errors")
            << "function() while true do pcall(function() while true do end end) end end" << false;
        QTest::newRow("endless loop in a coroutine")
            << "function() local co = coroutine.wrap(function() while true do end end) co() end" << false;
        QTest::newRow("waits on console input") << "function() return io.read('*l') end" << false;
        QTest::newRow("sleeps") << "function() sys.delay(3600) end" << false;
        // Long work inside one C function runs no instruction that the bound could cut.
        QTest::newRow("pattern search that backtracks")
            << "function() return string.find(string.rep('a', 30), string.rep('a*', 12) .. 'b') end" << false;
        // string.rep of 1e9 bytes is one long C call, cut by the same bound as the Lua loops.
        QTest::newRow("string.rep of a gigabyte") << "function() return string.rep('x', 1e9) end" << false;
        QTest::newRow("endless loop, then Stop") << "function() while true do end end" << true;
        // The script can not take the bound away.
        QTest::newRow("removes the hooks first") << "function() debug.sethook() while true do end end" << false;
        QTest::newRow("sets a hook of its own first")
            << "function() debug.sethook(function() end, 'l') while true do end end" << false;
        QTest::newRow("removes the hooks of a coroutine")
            << "function() local co = coroutine.wrap(function() debug.sethook() while true do end end) co() end"
            << false;
        QTest::newRow("removes the hooks, then Stop") << "function() debug.sethook() while true do end end" << true;
    }

    void queriesAreCutAfterTheirTime()
    {
        QFETCH(QString, index);
        QFETCH(bool, stop);
        LuaThread thread(nullptr, nullptr, nullptr, nullptr);
        DebugSession session(thread);
        session.answerHalts = false;
        session.start(QStringLiteral("slow = setmetatable({}, {__index = %1})\n"
                                     "local n = 6\n"
                                     "n = n + 1\n"
                                     "print(n)\n")
                          .arg(index),
                      {3});
        QTRY_COMPARE_WITH_TIMEOUT(session.halts.size(), 1, ScaledMs(5000));
        QElapsedTimer clock;
        clock.start();
        // The path goes into slow and asks for x, which calls __index because slow is empty.
        QCOMPARE(Refusal([&] { GlobalTable(thread, {QStringLiteral("slow"), QStringLiteral("x")}); }),
                 QStringLiteral("query took too long"));
        // The query must be cut in under 1.5 scaled seconds.
        QVERIFY2(clock.elapsed() < ScaledMs(1500), qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(Describe(Locals(thread)), QStringLiteral("n=6:number"));
        QCOMPARE(thread.GetHaltedLine(), 3);
        if (stop) {
            thread.RequestStop();
            QVERIFY(session.finish());
            QCOMPARE(QString::fromStdString(streams.takeErr()),
                     QStringLiteral("ERROR: [\"print(n)\"] LINE 4: SCRIPT EXECUTION ABORTED!\n"));
            QCOMPARE(QString::fromStdString(streams.takeOut()), QString());
            return;
        }
        thread.Continue();
        QVERIFY(session.finish());
        QCOMPARE(QString::fromStdString(streams.takeOut()), QStringLiteral("7\n"));
        QCOMPARE(QString::fromStdString(streams.takeErr()), QString());
    }

    // Reads globals and tables through key paths of text, numbers and a boolean, with one path
    // that leads nowhere and one 100 levels deep.
    void globalsAndKeyPaths()
    {
        LuaThread thread(nullptr, nullptr, nullptr, nullptr);
        DebugSession session(thread);
        QList<VariableEntry> globals;
        QMap<QString, QString> expansions;
        QList<VariableEntry> limited;
        QList<VariableEntry> unlimited;
        session.onHalt = [&] {
            globals = Globals(thread);
            const QList<VariableEntry> locals = Locals(thread);
            const auto global = [&](const QList<QVariant> &path) {
                return Describe(GlobalTable(thread, path));
            };
            const auto local = [&](const QList<QVariant> &path) {
                return Describe(LocalTable(thread, path));
            };
            expansions["t.b"] = global({QStringLiteral("t"), QStringLiteral("b")});
            // 3.0 is a double, as Lua numbers are, and reaches t[3].
            expansions["t[3]"] = global({QStringLiteral("t"), 3.0});
            // t has no key true, so the expansion gives nothing.
            expansions["t.b with a bool key"] = global({QStringLiteral("t"), true});
            // t.a holds 1, which is no table, so nothing comes back.
            expansions["t.a is no table"] = global({QStringLiteral("t"), QStringLiteral("a")});
            expansions["_G[1]"] = global({1.0});
            const VariableEntry *l = Find(locals, QStringLiteral("l"));
            // Locals are expanded by their key, here taken from the listed entry; if l were not
            // listed, the null key would give an empty expansion and the check below would fail.
            expansions["l.x"] = local({l ? l->key : QVariant(), QStringLiteral("x")});
            // No local is numbered 100, so nothing comes back.
            expansions["unknown local"] = local({100});
            // ring.self is ring itself, so a path of ring followed by 100 selfs still ends at
            // ring.
            QList<QVariant> deep{QStringLiteral("ring")};
            for (int i = 0; i < 100; ++i)
                deep << QStringLiteral("self");
            expansions["ring 100 deep"] = global(deep);
            // A limit of 51 cuts the 100 entries of big to 51.
            limited = GlobalTable(thread, {QStringLiteral("big")}, 51);
            unlimited = GlobalTable(thread, {QStringLiteral("big")});
        };
        session.start(QStringLiteral("t = {a = 1, b = {c = 2}, [3] = {d = 'four'}, f = print}\n"
                                     "_G[1] = {}\n"
                                     "ring = {} ring.self = ring\n"
                                     "big = {} for i = 1, 100 do big[i] = i end\n"
                                     "function g() end\n"
                                     "local l = {x = {y = 5}}\n"
                                     "local stop = 1\n"),
                      {7});
        QVERIFY(session.finish());
        const VariableEntry *t = Find(globals, QStringLiteral("t"));
        QVERIFY(t != nullptr);
        QCOMPARE(t->type, QStringLiteral("table"));
        // A global's key is its name as text.
        QCOMPARE(t->key, QVariant(QStringLiteral("t")));
        // A preview in the table's own order.
        QVERIFY2(t->value.startsWith(QLatin1Char('{')) && t->value.endsWith(QLatin1Char('}')), qPrintable(t->value));
        // Strips the braces and splits the preview at ", "; the sort makes the check independent
        // of the table's order.
        QStringList previewed = t->value.mid(1, t->value.size() - 2).split(QStringLiteral(", "));
        previewed.sort();
        // Nested tables preview as {…} and function values as "function".
        QCOMPARE(previewed, QStringList({"[3] = {…}", "a = 1", "b = {…}", "f = function"}));
        QCOMPARE(Find(globals, QStringLiteral("g")), nullptr); // functions are left out
        // Library functions such as print are left out of the global list as well.
        QVERIFY(Find(globals, QStringLiteral("print")) == nullptr);
        const VariableEntry *numbered = Find(globals, QStringLiteral("1"));
        QVERIFY(numbered != nullptr);
        // _G[1] is listed under the name "1" but keeps the number 1.0 as its key.
        QCOMPARE(numbered->key, QVariant(1.0));
        QCOMPARE(expansions["t.b"], QStringLiteral("c=2:number"));
        QCOMPARE(expansions["t[3]"], QStringLiteral("d=four:string"));
        QCOMPARE(expansions["t.b with a bool key"], QString());
        QCOMPARE(expansions["t.a is no table"], QString());
        QCOMPARE(expansions["_G[1]"], QString()); // an empty table
        QCOMPARE(expansions["l.x"], QStringLiteral("y=5:number"));
        QCOMPARE(expansions["unknown local"], QString());
        // ring's only entry is self, so the expansion lists self, previewed one level down as
        // {self = {…}}.
        QCOMPARE(expansions["ring 100 deep"], QStringLiteral("self={self = {…}}:table"));
        QCOMPARE(limited.size(), 51);
        QCOMPARE(unlimited.size(), 100);
    }

    // Each table in the scripts below carries its own `id`; expanding a listed entry
    // by the key it was listed with must reach that very table, so the ids seen
    // through the expansions are exactly the ids the script handed out.
    void listedTablesExpandToTheirOwnTable_data()
    {
        // `local` picks locals instead of globals, and `expected` lists name:id pairs, one per
        // table reached, including inner tables.
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("breakpoint");
        QTest::addColumn<bool>("local");
        QTest::addColumn<QStringList>("expected");
        // Keys 1 and '1' both list as "1" and must still reach different tables; 0.5 tests a
        // fractional number key, one level deeper through inner as well.
        QTest::newRow("globals under a number key and its text")
            << QStringLiteral("_G[1] = {id = 'number'}\n"
                              "_G['1'] = {id = 'text'}\n"
                              "_G[0.5] = {id = 'half', inner = {id = 'nested'}}\n"
                              "local stop = 1\n")
            << 4 << false << QStringList({"0.5:half", "0.5.inner:nested", "1:number", "1:text"});
        // Keys read as values do, UTF-8 where they are valid UTF-8; each is found again
        // by its own bytes, even where two keys read alike.
        QTest::newRow("globals under a UTF-8 key and an 8-bit key")
            << QStringLiteral("_G['gr\u00fc\u00dfe'] = {id = 'utf8', inner = {id = 'deeper'}}\n"
                              "_G['gr\\252\\223e'] = {id = 'latin1'}\n"
                              "local stop = 1\n")
            << 3 << false
            << QStringList({QStringLiteral("gr\u00fc\u00dfe:utf8"), QStringLiteral("gr\u00fc\u00dfe.inner:deeper"),
                            QStringLiteral("gr\u00fc\u00dfe:latin1")});
        QTest::newRow("a local shadowed in a block")
            << QStringLiteral("local t = {id = 'outer', inner = {id = 'deeper'}}\n"
                              "do\n"
                              "  local t = {id = 'inner'}\n"
                              "  local stop = 1\n"
                              "end\n")
            << 4 << true << QStringList({"t:inner", "t:outer", "t.inner:deeper"});
        // The parameter t and the local t share the name; each key must reach its own table.
        QTest::newRow("a parameter shadowed by a local")
            << QStringLiteral("local function f(t)\n"
                              "  local t = {id = 'local'}\n"
                              "  return t\n"
                              "end\n"
                              "f({id = 'argument'})\n")
            << 3 << true << QStringList({"t:argument", "t:local"});
    }

    // Expands every listed table by its key, records its id, and follows inner one level further
    // when it is there.
    void listedTablesExpandToTheirOwnTable()
    {
        QFETCH(QString, code);
        QFETCH(int, breakpoint);
        QFETCH(bool, local);
        QFETCH(QStringList, expected);
        LuaThread thread(nullptr, nullptr, nullptr, nullptr);
        DebugSession session(thread);
        QStringList seen;
        session.onHalt = [&] {
            const auto expand = [&](const QList<QVariant> &path) {
                return local ? LocalTable(thread, path) : GlobalTable(thread, path);
            };
            const QList<VariableEntry> listed = local ? Locals(thread) : Globals(thread);
            for (const VariableEntry &entry : listed) {
                if (entry.type != QLatin1String("table"))
                    continue;
                // A path of one key, the key the entry was listed with.
                const QList<VariableEntry> entries = expand({entry.key});
                if (const VariableEntry *id = Find(entries, QStringLiteral("id")))
                    seen << entry.name + QLatin1Char(':') + id->value;
                // One level further down, the path starts with the same key.
                if (const VariableEntry *inner = Find(entries, QStringLiteral("inner"))) {
                    const QList<VariableEntry> innerEntries = expand({entry.key, inner->key});
                    const VariableEntry *innerId = Find(innerEntries, QStringLiteral("id"));
                    // A missing inner id still records the name with an empty id, so the
                    // comparison shows it.
                    seen << entry.name + QStringLiteral(".inner:") + (innerId ? innerId->value : QString());
                }
            }
        };
        session.start(code, {breakpoint});
        QVERIFY(session.finish());
        QCOMPARE(session.haltedLines(), QList<int>{breakpoint});
        seen.sort();
        expected.sort();
        QCOMPARE(seen, expected);
    }

    // Unlike the global list, a table's expansion includes its function values: f appears beside
    // a.
    void tableEntriesIncludeFunctions()
    {
        LuaThread thread(nullptr, nullptr, nullptr, nullptr);
        DebugSession session(thread);
        QStringList names;
        session.onHalt = [&] { names = SortedNames(GlobalTable(thread, {QStringLiteral("t")})); };
        session.start(QStringLiteral("t = {a = 1, f = print}\nlocal stop = 1\n"), {2});
        QVERIFY(session.finish());
        QCOMPARE(names, QStringList({"a", "f"}));
    }

    // Every __index here raises an error; each query that meets one is expected to give nothing,
    // while the script itself runs on unharmed.
    void failingMetamethodsEndOnlyTheQuery()
    {
        LuaThread thread(nullptr, nullptr, nullptr, nullptr);
        DebugSession session(thread);
        QStringList results;
        session.onHalt = [&] {
            const QList<VariableEntry> before = Locals(thread);
            // strict.x raises "boom" inside the query, which gives no entries.
            results << Describe(GlobalTable(thread, {QStringLiteral("strict"), QStringLiteral("x")}));
            results << Describe(GlobalTable(thread, {QStringLiteral("missing")}));
            const VariableEntry *a = Find(before, QStringLiteral("a"));
            results << Describe(LocalTable(thread, {a ? a->key : QVariant(), QStringLiteral("x")}));
            // QString::number of the bool gives "1" when the global list is not empty.
            results << QString::number(Globals(thread).size() > 0);
            // "1" when the locals read after the failures match those read before them.
            results << QString::number(Describe(Locals(thread)) == Describe(before));
        };
        // The global table itself raises on unknown names once the script is set up.
        session.start(QStringLiteral("strict = setmetatable({}, {__index = function() error('boom') end})\n"
                                     "local a = setmetatable({}, {__index = function() error('local boom') end})\n"
                                     "setmetatable(_G, {__index = function(_, k) error('undeclared ' .. k) end})\n"
                                     "local b = 7\n"
                                     "print(a ~= nil, b)\n"),
                      {5});
        QVERIFY(session.finish());
        // The three failing queries give empty strings; the last two checks give "1".
        QCOMPARE(results, QStringList({"", "", "", "1", "1"}));
        // The script printed normally, and no error text was written.
        QCOMPARE(QString::fromStdString(streams.takeOut()), QStringLiteral("true\t7\n"));
        QCOMPARE(QString::fromStdString(streams.takeErr()), QString());
    }

    void coroutineHaltShowsTheCoroutine()
    {
        LuaThread thread(nullptr, nullptr, nullptr, nullptr);
        DebugSession session(thread);
        QList<QStringList> stacks;
        QStringList locals;
        session.onHalt = [&] {
            QStringList stack;
            for (const CallStackEntry &entry : CallStack(thread))
                stack << entry.function + QLatin1Char(':') + QString::number(entry.line);
            stacks << stack;
            locals << Describe(Locals(thread));
        };
        session.start(QStringLiteral("local function body(n)\n"         // 1
                                     "  local inside = n * 2\n"          // 2
                                     "  coroutine.yield(inside)\n"       // 3
                                     "  return inside + 1\n"             // 4
                                     "end\n"                             // 5
                                     "local co = coroutine.create(body)\n" // 6
                                     "local ok, v = coroutine.resume(co, 5)\n" // 7
                                     "print(v)\n"),                      // 8
                      {2}, {&LuaThread::StepOver, &LuaThread::StepOver});
        QVERIFY(session.finish());
        // Step over inside the coroutine counts depth in the coroutine: it goes from
        // line 2 to line 3; the yield leaves the coroutine and the next stop is
        // back in the main chunk.
        QCOMPARE(session.haltedLines(), QList<int>({2, 3, 8}));
        // The stack at the first halt has the coroutine's frame only, without the main chunk that
        // resumed it.
        QCOMPARE(stacks.value(0), QStringList({":2"}));
        QCOMPARE(locals.value(0), QStringLiteral("n=5:number"));
        QCOMPARE(locals.value(1), QStringLiteral("n=5:number inside=10:number"));
        QCOMPARE(stacks.value(2), QStringList({":8"}));
        // The first value the coroutine yielded, 5 * 2, is what print shows.
        QCOMPARE(QString::fromStdString(streams.takeOut()), QStringLiteral("10\n"));
    }

    // Each row gives a script, whether debug mode is on, the halted lines, the start of the locals
    // text at the halt and the whole error text expected.
    void breakOnError_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("debugMode");
        QTest::addColumn<QList<int>>("expectedLines");
        QTest::addColumn<QString>("expectedLocals");
        QTest::addColumn<QString>("expectedErr");
        const QString failing = QStringLiteral("local function f(v)\n"   // 1
                                               "  local w = v * 2\n"     // 2
                                               "  return w + nil\n"      // 3
                                               "end\n"                   // 4
                                               "print(f(4))\n");         // 5
        const QString failingErr =
            QStringLiteral("ERROR: [\"return w + nil\"] LINE 3: attempt to perform arithmetic on a nil value\n");
        // mid(7) drops the seven characters of "ERROR: ", so the halt report carries the same text
        // after "halted at error: ".
        const QString haltedErr = QStringLiteral("halted at error: ") + failingErr.mid(7);
        QTest::newRow("run-time error halts at the failing line")
            << failing << true << QList<int>{3} << QStringLiteral("v=4:number w=8:number") << haltedErr + failingErr;
        // Without debug mode, only the error itself is written.
        QTest::newRow("without debug mode nothing halts")
            << failing << false << QList<int>{} << QString() << failingErr;
        QTest::newRow("error() halts at its caller's line")
            << QStringLiteral("local k = 1\nerror('stop here')\n") << true << QList<int>{2}
            << QStringLiteral("k=1:number")
            << QStringLiteral("halted at error: [\"error('stop here')\"] LINE 2: stop here\n"
                              "ERROR: [\"error('stop here')\"] LINE 2: stop here\n");
        // Errors caught by pcall give no halt and write no error.
        QTest::newRow("an error caught by pcall does not halt")
            << QStringLiteral("local ok = pcall(error, 'x')\nlocal ok2 = pcall(function() return nil + 1 end)\nprint(ok, ok2)\n")
            << true << QList<int>{} << QString() << QString();
        // The handler runs with the interpreter's call levels used up; the queries
        // still read what they can.
        QTest::newRow("stack overflow halts in the recursing function")
            << QStringLiteral("local function down(n)\n  return 1 + down(n + 1)\nend\ndown(1)\n") << true
            << QList<int>{2} << QStringLiteral("n=")
            << QStringLiteral("halted at error: [\"return 1 + down(n + 1)\"] LINE 2: stack overflow\n"
                              "ERROR: [\"return 1 + down(n + 1)\"] LINE 2: stack overflow\n");
        QTest::newRow("an error from a wrapped coroutine halts in its caller")
            << QStringLiteral("local w = coroutine.wrap(function() error('inside', 0) end)\nlocal here = 1\nw()\n")
            << true << QList<int>{3} << QStringLiteral("w=")
            << QStringLiteral("halted at error: [\"w()\"] LINE 3: inside\nERROR: [\"w()\"] LINE 3: inside\n");
        // A table as error value is reported as "unknown".
        QTest::newRow("an error value that is no text")
            << QStringLiteral("local k = 1\nerror({})\n") << true << QList<int>{2} << QStringLiteral("k=1:number")
            << QStringLiteral("halted at error: unknown\nERROR: unknown\n");
    }

    // The planned StepIn answers the first halt; after an error halt the run still ends with the
    // error written, as expectedErr shows.
    void breakOnError()
    {
        QFETCH(QString, code);
        QFETCH(bool, debugMode);
        QFETCH(QList<int>, expectedLines);
        QFETCH(QString, expectedLocals);
        QFETCH(QString, expectedErr);
        LuaThread thread(nullptr, nullptr, nullptr, nullptr);
        DebugSession session(thread);
        thread.SetDebugMode(debugMode);
        QString locals;
        QStringList haltErrors;
        session.onHalt = [&] {
            locals = Describe(Locals(thread));
            haltErrors << thread.GetHaltError();
        };
        session.start(code, {}, {&LuaThread::StepIn});
        QVERIFY(session.finish());
        QCOMPARE(session.haltedLines(), expectedLines);
        // Only the start of the locals text is compared, as the stack overflow and coroutine rows
        // need.
        QVERIFY2(locals.startsWith(expectedLocals), qPrintable(locals));
        QCOMPARE(QString::fromStdString(streams.takeErr()), expectedErr);
        // The halt knows the message it was made for, and only while it lasts.
        const QString report = expectedErr.section(QStringLiteral("ERROR: "), -1);
        // chopped(1) drops the newline, giving the message GetHaltError should have returned
        // during the halt; with no error written it stays empty.
        const QString message = report.isEmpty() ? QString() : report.chopped(1);
        QCOMPARE(haltErrors, expectedLines.isEmpty() ? QStringList() : QStringList{message});
        // Once the run is over, no halt error is left.
        QCOMPARE(thread.GetHaltError(), QString());
    }

    void stopWhileHaltedAtAnErrorEndsWithTheAbort()
    {
        LuaThread thread(nullptr, nullptr, nullptr, nullptr);
        DebugSession session(thread);
        session.answerHalts = false;
        session.start(QStringLiteral("local a = 1\nlocal b = a + nil\n"), {});
        QTRY_COMPARE_WITH_TIMEOUT(session.halts.size(), 1, ScaledMs(5000));
        QCOMPARE(session.halts.first().line, 2);
        thread.RequestStop();
        QVERIFY(session.finish());
        // The halt report keeps the arithmetic error, while the final line reports the abort
        // instead.
        QCOMPARE(QString::fromStdString(streams.takeErr()),
                 QStringLiteral("halted at error: [\"local b = a + nil\"] LINE 2: attempt to perform arithmetic on a nil value\n"
                                "ERROR: [\"local b = a + nil\"] LINE 2: SCRIPT EXECUTION ABORTED!\n"));
    }

    // Each frame of the call stack shows its own locals, and its tables expand from
    // that frame; the bottom frame is the main chunk.
    void framesShowTheirOwnLocals()
    {
        LuaThread thread(nullptr, nullptr, nullptr, nullptr);
        DebugSession session(thread);
        QStringList frames;
        QList<bool> mainChunks;
        QString expandedInCaller;
        QString expandedInHalted;
        session.onHalt = [&] {
            // Rows 3 and -1 lie outside the three-frame stack and give empty texts.
            for (int frame : {0, 1, 2, 3, -1}) {
                QStringList names;
                for (const VariableEntry &entry : Locals(thread, frame))
                    names << entry.name + QLatin1Char('=') + (entry.type == QLatin1String("number") ? entry.value : entry.type);
                frames << names.join(QLatin1Char(' '));
            }
            for (const CallStackEntry &entry : CallStack(thread))
                mainChunks << entry.mainChunk;
            // s is local 2 of outer, after r.
            const QList<VariableEntry> callerLocals = Locals(thread, 1);
            const VariableEntry *s = Find(callerLocals, QStringLiteral("s"));
            // Expanding s's key in frame 1 reaches the table {k = r}, with r = 5.
            expandedInCaller = Describe(LocalTable(thread, {s ? s->key : QVariant()}, AllEntries, 1));
            // The same key in frame 0 is local 2 of inner, q, which is a number and cannot be
            // expanded.
            expandedInHalted = Describe(LocalTable(thread, {s ? s->key : QVariant()}));
        };
        session.start(QStringLiteral("local function inner(p)\n"       // 1
                                     "  local q = p * 2\n"             // 2
                                     "  return q\n"                    // 3
                                     "end\n"                           // 4
                                     "local function outer(r)\n"       // 5
                                     "  local s = {k = r}\n"           // 6
                                     "  return inner(s.k) + 0\n"       // 7
                                     "end\n"                           // 8
                                     "local top = 5\n"                 // 9
                                     "print(outer(top))\n"),           // 10
                      {3});
        QVERIFY(session.finish());
        QCOMPARE(session.haltedLines(), QList<int>{3});
        QCOMPARE(frames, QStringList({"p=5 q=10", "r=5 s=table", "inner=function outer=function top=5", "", ""}));
        // Only the bottom row is marked as the main chunk.
        QCOMPARE(mainChunks, QList<bool>({false, false, true}));
        QCOMPARE(expandedInCaller, QStringLiteral("k=5:number"));
        QCOMPARE(expandedInHalted, QString()); // local 2 of inner is q, a number
    }

    // Each row arms the last of its breakpoints with a condition, a hit mode and count, or a log
    // message, and lists the values of one local seen at each halt, the output and the error text
    // expected per halt.
    void breakpointSettingsNarrowTheHalt_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QList<int>>("breakpoints");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<int>("hitMode");
        QTest::addColumn<int>("hitCount");
        QTest::addColumn<QString>("log");
        QTest::addColumn<QList<DebugSession::Command>>("commands");
        QTest::addColumn<QString>("watch");
        QTest::addColumn<QStringList>("watched");
        QTest::addColumn<QString>("expectedOut");
        QTest::addColumn<QString>("errPart");
        // f(i) returns i * i + 3, so total over i = 1 to 6 is 91 + 18 = 109; the globals limit, n
        // and up are there to be hidden by, or read instead of, the locals of the same names.
        const QString loop = QStringLiteral("local function make()\n"       // 1
                                            "  local up = 3\n"              // 2
                                            "  return function(n)\n"        // 3
                                            "    local sq = n * n\n"        // 4
                                            "    return sq + up\n"          // 5
                                            "  end\n"                       // 6
                                            "end\n"                         // 7
                                            "limit = 4 n = 99 up = 0\n"     // 8
                                            "local f = make()\n"            // 9
                                            "local total = 0\n"             // 10
                                            "for i = 1, 6 do\n"             // 11
                                            "  total = total + f(i)\n"      // 12
                                            "end\n"                         // 13
                                            "print(total)\n");              // 14
        const QString done = QStringLiteral("109\n");
        using C = QList<DebugSession::Command>;
        const int every = BreakpointSettings::EveryHit;
        const int nth = BreakpointSettings::NthHitOnly;
        const int everyNth = BreakpointSettings::EveryNthHit;
        // Halts only where i is 4.
        QTest::newRow("condition on a local") << loop << QList<int>{12} << "i == 4" << every << 1 << "" << C{}
                                              << "i" << QStringList{"4"} << done << "";
        // The global limit is 4, so i > limit holds for 5 and 6.
        QTest::newRow("condition on a global") << loop << QList<int>{12} << "i > limit" << every << 1 << "" << C{}
                                               << "i" << QStringList{"5", "6"} << done << "";
        // up is the upvalue 3, not the global 0, and sq > 20 holds for n = 5 (25) and n = 6 (36).
        QTest::newRow("condition on an upvalue") << loop << QList<int>{5} << "up == 3 and sq > 20" << every << 1
                                                 << "" << C{} << "n" << QStringList{"5", "6"} << done << "";
        // Inside the function n is the parameter, so n == 2 holds once, not for the global 99.
        QTest::newRow("a local hides a global of its name")
            << loop << QList<int>{5} << "n == 2" << every << 1 << "" << C{} << "n" << QStringList{"2"} << done << "";
        // Only the third hit halts, where i is 3.
        QTest::newRow("halt on the n-th hit") << loop << QList<int>{12} << "" << nth << 3 << "" << C{} << "i"
                                              << QStringList{"3"} << done << "";
        // Every second hit halts: i = 2, 4 and 6.
        QTest::newRow("every n-th hit") << loop << QList<int>{12} << "" << everyNth << 2 << "" << C{} << "i"
                                        << QStringList{"2", "4", "6"} << done << "";
        // Only hits where i > 2 are counted, so the second counted hit is i = 4.
        QTest::newRow("hits count where the condition holds")
            << loop << QList<int>{12} << "i > 2" << nth << 2 << "" << C{} << "i" << QStringList{"4"} << done << "";
        // The log point prints total before each addition, such as i=2 total=4 after f(1) = 4, and
        // never halts.
        QTest::newRow("log point prints and goes on")
            << loop << QList<int>{12} << "" << every << 1 << "i={i} total={total}" << C{} << "i" << QStringList{}
            << "i=1 total=0\ni=2 total=4\ni=3 total=11\ni=4 total=23\ni=5 total=42\ni=6 total=70\n109\n" << "";
        // Logs only for i = 3 and 6: f(3) / 2 = 12 / 2 = 6 and f(6) / 2 = 39 / 2 = 19.5.
        QTest::newRow("log point with a condition")
            << loop << QList<int>{12} << "i % 3 == 0" << every << 1 << "{i}: {f(i) / 2}" << C{} << "i"
            << QStringList{} << "3: 6\n6: 19.5\n109\n" << "";
        // The condition fails on every hit, so every hit halts and writes the failure once, six
        // times in all.
        QTest::newRow("a failing condition halts and says so")
            << loop << QList<int>{12} << "nothing.field > 1" << every << 1 << "" << C{} << "i"
            << QStringList{"1", "2", "3", "4", "5", "6"} << done
            << "breakpoint condition failed: [\"return nothing.field > 1\"] LINE 1: attempt to index global 'nothing' (a nil value)\n";
        // Only the query bound can end it: the halted state runs no hooks in the hook.
        QTest::newRow("a condition that never ends is cut and halts")
            << loop << QList<int>{12} << "(function() while true do end end)()" << every << 1 << "" << C{} << "i"
            << QStringList{"1", "2", "3", "4", "5", "6"} << done
            << "breakpoint condition failed: query took too long\n";
        // The condition removes the hooks before its endless loop, and is still cut.
        QTest::newRow("a condition that removes the hooks is cut all the same")
            << loop << QList<int>{12} << "(function() debug.sethook() while true do end end)()" << every << 1 << ""
            << C{} << "i" << QStringList{"1", "2", "3", "4", "5", "6"} << done
            << "breakpoint condition failed: query took too long\n";
        // The backtracking search runs inside one C call, and is still cut.
        QTest::newRow("a condition that searches without end is cut and halts")
            << loop << QList<int>{12} << "string.find(string.rep('a', 30), string.rep('a*', 12) .. 'b')" << every
            << 1 << "" << C{} << "i" << QStringList{"1", "2", "3", "4", "5", "6"} << done
            << "breakpoint condition failed: query took too long\n";
        QTest::newRow("a step halts on a false condition")
            << loop << QList<int>{10, 12} << "false" << every << 1 << ""
            << C{&LuaThread::StepOver, &LuaThread::StepOver} << "total" << QStringList{"nil", "0", "0"} << done << "";
        // The step onto the log point both prints 1 and halts with i = 1; after that, the log
        // prints 2 to 6 without halting.
        QTest::newRow("a step onto a log point prints it and halts")
            << loop << QList<int>{10, 12} << "" << every << 1 << "{i}"
            << C{&LuaThread::StepOver, &LuaThread::StepOver} << "i" << QStringList{"nil", "nil", "1"}
            << "1\n2\n3\n4\n5\n6\n109\n" << "";
        // The condition is evaluated in the coroutine's frame, where a is 10, and v reaches 20
        // when k is 2.
        QTest::newRow("condition inside a coroutine")
            << QStringLiteral("local co = coroutine.wrap(function(a)\n"   // 1
                              "  for k = 1, 3 do\n"                       // 2
                              "    local v = a * k\n"                     // 3
                              "    coroutine.yield(v)\n"                  // 4
                              "  end\n"                                   // 5
                              "end)\n"                                    // 6
                              "for j = 1, 3 do co(10) end\n"              // 7
                              "print('end')\n")                           // 8
            << QList<int>{4} << "v == 20 and a == 10" << every << 1 << "" << C{} << "k" << QStringList{"2"}
            << "end\n" << "";
    }

    // Arms the settings on the last breakpoint before the run, records the watched local at each
    // halt, and checks the output and error text.
    void breakpointSettingsNarrowTheHalt()
    {
        QFETCH(QString, code);
        QFETCH(QList<int>, breakpoints);
        QFETCH(QString, condition);
        QFETCH(int, hitMode);
        QFETCH(int, hitCount);
        QFETCH(QString, log);
        QFETCH(QList<DebugSession::Command>, commands);
        QFETCH(QString, watch);
        QFETCH(QStringList, watched);
        QFETCH(QString, expectedOut);
        QFETCH(QString, errPart);
        LuaThread thread(nullptr, nullptr, nullptr, nullptr);
        DebugSession session(thread);
        QStringList seen;
        session.onHalt = [&] {
            const QList<VariableEntry> locals = Locals(thread);
            const VariableEntry *entry = Find(locals, watch);
            // A watched local that is not in scope is recorded as "nil".
            seen << (entry ? entry->value : QStringLiteral("nil"));
        };
        BreakpointSettings settings;
        settings.condition = condition;
        settings.hitMode = BreakpointSettings::HitMode(hitMode);
        settings.hitCount = hitCount;
        settings.logMessage = log;
        session.beforeRun = [&] { thread.SetBreakpointSettings(breakpoints.last(), settings); };
        session.start(code, breakpoints, commands);
        QVERIFY(session.finish());
        QCOMPARE(seen, watched);
        QCOMPARE(QString::fromStdString(streams.takeOut()), expectedOut);
        // The error part is expected once per halt, and nothing at all when it is empty or nothing
        // halted.
        QCOMPARE(QString::fromStdString(streams.takeErr()), errPart.repeated(watched.size() && !errPart.isEmpty() ? watched.size() : 0));
    }

    // A setting that can not be armed is refused with its first error and leaves the
    // breakpoint plain.
    void badBreakpointSettingsAreRefused_data()
    {
        QTest::addColumn<QString>("condition");
        QTest::addColumn<QString>("log");
        QTest::addColumn<QString>("errorStart");
        // A statement does not form an expression, so the condition is refused.
        QTest::newRow("a statement as condition") << "while true do end" << "" << "condition: ";
        QTest::newRow("half an expression") << "a ==" << "" << "condition: ";
        // An opening brace with no closing one is refused with this text.
        QTest::newRow("unclosed brace in the log") << "" << "value {x" << "log message: unclosed '{'";
        QTest::newRow("bad expression in the log") << "" << "value {x +}" << "log message: ";
    }

    // No run is needed: SetBreakpointSettings refuses at once, and BreakpointConditions::Check
    // must give the same text without a thread.
    void badBreakpointSettingsAreRefused()
    {
        QFETCH(QString, condition);
        QFETCH(QString, log);
        QFETCH(QString, errorStart);
        LuaThread thread(nullptr, nullptr, nullptr, nullptr);
        BreakpointSettings settings;
        settings.condition = condition;
        settings.logMessage = log;
        const QString refusal = Refusal([&] { thread.SetBreakpointSettings(3, settings); });
        QVERIFY2(refusal.startsWith(errorStart) && refusal.size() > errorStart.size() - 1, qPrintable(refusal));
        QCOMPARE(BreakpointConditions::Check(settings), refusal);
        // After the refusal, breakpoint 3 keeps plain settings.
        QVERIFY(thread.GetBreakpointSettings(3).IsPlain());
        // Removing a breakpoint drops its settings.
        settings = BreakpointSettings();
        settings.condition = QStringLiteral("x > 1");
        thread.SetBreakpointSettings(3, settings);
        // A valid condition is stored as given and read back equal.
        QCOMPARE(thread.GetBreakpointSettings(3), settings);
        thread.RemoveBreakpoint(3);
        QVERIFY(thread.GetBreakpointSettings(3).IsPlain());
    }

    // A table read in ranges, as the pages show a large one, gives every entry once,
    // in the order of one reading of the whole, and each range its full count; from a
    // global, a local and a watch alike.
    void tableEntriesComeInRanges_data()
    {
        QTest::addColumn<int>("root");
        QTest::newRow("global") << int(TableRoot::Global);
        QTest::newRow("local") << int(TableRoot::Local);
        QTest::newRow("watch") << int(TableRoot::Watch);
    }

    // Reads the 1000 entries of big whole and then in ranges of 101; the ranges joined must give
    // the same entries in the same order.
    void tableEntriesComeInRanges()
    {
        QFETCH(int, root);
        LuaThread thread(nullptr, nullptr, nullptr, nullptr);
        DebugSession session(thread);
        QStringList whole;
        QStringList inRanges;
        QVector<int> totals;
        session.onHalt = [&] {
            // Wraps each root's Read* function in one halted query; `range` selects the entries
            // wanted, and an empty range reads all of them.
            const auto read = [&](EntryRange range) {
                return thread.QueryHalted([&](lua_State *state, int level) {
                    if (root == int(TableRoot::Global))
                        return ReadGlobalTable(state, {QStringLiteral("big")}, range);
                    if (root == int(TableRoot::Local))
                        return ReadLocalTable(state, level, {1}, range); // big is local 1
                    // The watch expression "big" is read in the halted frame.
                    return ReadWatchTable(state, level, QStringLiteral("big"), {QVariant()}, range);
                });
            };
            for (const VariableEntry &entry : read({}).entries)
                whole << entry.name + QLatin1Char('=') + entry.value;
            // Eleven ranges start at 0, 101, … 1010: the one at 909 holds the last 91 entries and
            // the one at 1010 holds none, yet each reports the full total.
            for (int first = 0; first < 1100; first += 101) {
                const TableEntries part = read({first, 101});
                totals << part.total;
                // Each range echoes the first index it was asked for, even past the end.
                QCOMPARE(part.first, first);
                for (const VariableEntry &entry : part.entries)
                    inRanges << entry.name + QLatin1Char('=') + entry.value;
            }
        };
        // 600 array entries and 400 text keys make the 1000; the table is also made global so
        // every root reaches the same one.
        session.start(QStringLiteral("local big = {}\n"
                                     "for i = 1, 600 do big[i] = i end\n"
                                     "for i = 1, 400 do big['k' .. i] = i end\n"
                                     "_G.big = big\n"
                                     "local stop = 1\n"),
                      {5});
        QVERIFY(session.finish());
        QCOMPARE(session.haltedLines(), QList<int>{5});
        QCOMPARE(whole.size(), 1000);
        QVERIFY(whole.contains(QStringLiteral("600=600")) && whole.contains(QStringLiteral("k400=400")));
        QCOMPARE(inRanges, whole);
        // Eleven ranges, each reporting 1000.
        QCOMPARE(totals, QVector<int>(11, 1000));
    }

    // Watches see the frame as its code does, each on its own: a failure, a cut (of Lua
    // code, or of C work such as a string.rep of 10^8 bytes) or a huge value shows in
    // its entry and leaves the others alone.
    void watchesEvaluateInTheirFrame()
    {
        LuaThread thread(nullptr, nullptr, nullptr, nullptr);
        DebugSession session(thread);
        QList<VariableEntry> inFunction;
        QList<VariableEntry> inCaller;
        QString expandedUp;
        QString expandedList;
        // The watches cover locals, an upvalue path, a global, a table, a runtime error, a syntax
        // error, a long C call, a string too long to show in full and an endless loop.
        const QStringList watches{"b", "a + b", "up.list[2]", "g", "up", "nothing.x", "while",
                                  "#string.rep('x', 1e8)",
                                  "(function() local s = 'y' for i = 1, 13 do s = s .. s end return s end)()",
                                  "(function() while true do end end)()"};
        session.onHalt = [&] {
            // One query evaluates every watch in the halted frame.
            inFunction = Watches(thread, watches);
            // In the main chunk a and b are not locals, and the globals of those names are nil,
            // while up is a local.
            inCaller = Watches(thread, {"a", "up ~= nil", "b"}, 1);
            // The table watch "up" is fifth, and its key is its index, 4; value() gives a default
            // entry with a null key if fewer came back.
            const QVariant upKey = inFunction.value(4).key;
            expandedUp = Describe(WatchTable(thread, QStringLiteral("up"), {upKey}));
            // The path goes from the watch's key to up.list, one level down.
            expandedList = Describe(WatchTable(thread, QStringLiteral("up"), {upKey, QStringLiteral("list")}));
        };
        session.start(QStringLiteral("g = 'global'\n"                    // 1
                                     "local up = {list = {1, 2, 3}}\n"   // 2
                                     "local function f(a)\n"             // 3
                                     "  local b = a * 2\n"               // 4
                                     "  return b + #up.list\n"           // 5
                                     "end\n"                             // 6
                                     "print(f(20))\n"),                  // 7
                      {5});
        QVERIFY(session.finish());
        QCOMPARE(session.haltedLines(), QList<int>{5});
        QCOMPARE(inFunction.size(), watches.size());
        // b is 40, a + b is 60, up.list[2] is 2 and g is the global string.
        QCOMPARE(Describe(inFunction.mid(0, 4)),
                 QStringLiteral("b=40:number a + b=60:number up.list[2]=2:number g=global:string"));
        QCOMPARE(inFunction[4].type, QStringLiteral("table"));
        QCOMPARE(inFunction[4].key, QVariant(4));
        // A failed watch has an empty type and the error text as its value.
        QVERIFY2(inFunction[5].type.isEmpty() && inFunction[5].value.contains(QStringLiteral("attempt to index global 'nothing'")),
                 qPrintable(inFunction[5].value));
        // "while" alone does not compile, which also gives an empty type and a message.
        QVERIFY2(inFunction[6].type.isEmpty() && !inFunction[6].value.isEmpty(), qPrintable(inFunction[6].value));
        // The 10^8-byte string.rep is cut, and the cut shows as the value with an empty type.
        QCOMPARE(Describe({inFunction[7]}), QStringLiteral("#string.rep('x', 1e8)=query took too long:"));
        // Thirteen doublings make 2^13 = 8192 characters, which the value cuts at
        // DebugValueTextLimit and ends with "...".
        QCOMPARE(inFunction[8].value, QString(DebugValueTextLimit, QLatin1Char('y')) + QStringLiteral("..."));
        QCOMPARE(Describe({inFunction[9]}), QStringLiteral("(function() while true do end end)()=query took too long:"));
        QCOMPARE(Describe(inCaller), QStringLiteral("a=nil:nil up ~= nil=true:boolean b=nil:nil"));
        QCOMPARE(expandedUp, QStringLiteral("list={1, 2, 3}:table"));
        QCOMPARE(expandedList, QStringLiteral("1=1:number 2=2:number 3=3:number"));
        // f(20) returns 40 + 3, so the script printed 43 after all the failed watches.
        QCOMPARE(QString::fromStdString(streams.takeOut()), QStringLiteral("43\n"));
    }

    // The lines found to hold code are exactly those a breakpoint halts at, so a
    // breakpoint moved to the next of them always can halt.
    void codeLinesAreTheLinesThatHalt()
    {
        // The script holds comments, a blank line, an expression split over two lines, a table
        // over three lines and code after a long comment.
        const QString script = QStringLiteral("-- header\n"            // 1
                                              "local a = 1\n"          // 2
                                              "\n"                     // 3
                                              "local function f(x)\n"  // 4
                                              "  -- inside\n"          // 5
                                              "  return x +\n"         // 6
                                              "    a\n"                // 7
                                              "end\n"                  // 8
                                              "local t = {\n"          // 9
                                              "  1,\n"                 // 10
                                              "  2 }\n"                // 11
                                              "--[[ a long\n"          // 12
                                              "comment ]] print(f(2), #t)\n"); // 13
        // The script is ASCII, so toLatin1 passes the same bytes ExecuteCode receives as UTF-8.
        const CodeLines found = FindCodeLines(script.toLatin1());
        QCOMPARE(found.error, QString());
        LuaThread thread(nullptr, nullptr, nullptr, nullptr);
        DebugSession session(thread);
        QList<int> everyLine;
        for (int line = 1; line <= 14; ++line)
            everyLine << line;
        session.start(script, everyLine);
        QVERIFY(session.finish());
        // Sorting and removing duplicates leaves each line that halted at least once.
        QList<int> halted = session.haltedLines();
        std::sort(halted.begin(), halted.end());
        halted.erase(std::unique(halted.begin(), halted.end()), halted.end());
        // The code lines found must equal the lines that halted.
        QCOMPARE(found.lines, halted);
        // Comment and blank lines hold no code.
        for (int line : {1, 3, 5, 12})
            QVERIFY2(!found.lines.contains(line), qPrintable(QString::number(line)));
        QCOMPARE(NextCodeLine(found.lines, 1), 2);
        QCOMPARE(NextCodeLine(found.lines, 5), 7); // the split expression is compiled at its last line
        QCOMPARE(NextCodeLine(found.lines, 12), 13);
        // Past the last code line there is none, shown as -1.
        QCOMPARE(NextCodeLine(found.lines, found.lines.last() + 1), -1);
        // A syntax error gives the parser's message and no lines.
        const CodeLines broken = FindCodeLines("local = 1");
        QVERIFY2(!broken.error.isEmpty() && broken.lines.isEmpty(), qPrintable(broken.error));
    }

    // ResetLua turns debug mode off, and so does SetDebugMode(false) outside a run.
    void resetEndsDebugMode()
    {
        LuaThread thread(nullptr, nullptr, nullptr, nullptr);
        thread.SetDebugMode(true);
        QVERIFY(thread.IsDebugModeOn());
        thread.ResetLua();
        QVERIFY(!thread.IsDebugModeOn());
        thread.SetDebugMode(true);
        thread.SetDebugMode(false);
        QVERIFY(!thread.IsDebugModeOn());
    }
};

// QTEST_MAIN provides the application whose event loop qWaitFor and the QTRY macros spin to
// deliver the thread's signals; the moc include is needed because the test class with Q_OBJECT is
// declared in this file.
QTEST_MAIN(TestDebugger)
#include "tst_debugger.moc"

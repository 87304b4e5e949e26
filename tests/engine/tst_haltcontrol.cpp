#include "abortflag.h"
#include "breakpointlist.h"
#include "haltcontrol.h"
#include "refusal.h"
#include "timescale.h"

#include <QPair>
#include <QSemaphore>
#include <QtTest>

#include <atomic>
#include <stdexcept>
#include <thread>

// The halt without an interpreter: halted at an error, where steps act as Continue,
// HoldHalted never looks into the state it is given, so a stand-in address serves.

class TestHaltControl : public QObject
{
    Q_OBJECT

private:
    BreakpointList breakpoints;
    int standIn = 0;
    lua_State *const state = reinterpret_cast<lua_State *>(&standIn);

private slots:
    void init() { ClearAbortRequest(); }

    // Outside a halt the interpreter may be running: the reader is never called then.
    void readHaltedReadsOnlyDuringAHalt()
    {
        QSemaphore halts;
        HaltControl control(&breakpoints, [&] { halts.release(); }, [] {});
        int calls = 0;
        const auto reader = [&](lua_State *halted, int level) {
            ++calls;
            return qMakePair(static_cast<void *>(halted), level);
        };
        const QString notHalted = QStringLiteral("debugger not halted");
        QCOMPARE(Refusal([&] { control.ReadHalted(reader); }), notHalted);
        control.BeginRun();
        QCOMPARE(Refusal([&] { control.ReadHalted(reader); }), notHalted);
        std::thread script([&] { control.HoldHalted(state, 2, 9, HaltCause::Error); });
        QVERIFY(halts.tryAcquire(1, ScaledMs(5000)));
        QCOMPARE(control.HaltedLine(), 9);
        QCOMPARE(control.ReadHalted(reader), qMakePair(static_cast<void *>(state), 2));
        control.SendResumeCommand(CmdContinue);
        script.join();
        QCOMPARE(control.HaltedLine(), -1);
        QCOMPARE(Refusal([&] { control.ReadHalted(reader); }), notHalted);
        QCOMPARE(calls, 1);
    }

    // A resume command that finds no halt leaves no trace: the line gate stays shut,
    // and a later halt waits for a command of its own.
    void resumeCommandWithoutAHaltIsIgnored()
    {
        QSemaphore halts;
        QSemaphore continues;
        HaltControl control(&breakpoints, [&] { halts.release(); }, [&] { continues.release(); });
        control.BeginRun();
        for (DebugCommand command : {CmdContinue, CmdStepIn, CmdStepOut, CmdStepOver}) {
            control.SendResumeCommand(command);
            QCOMPARE(control.CommandWord()->load(), std::int32_t(CmdNone));
        }
        int acted = -1;
        std::thread script([&] { acted = control.HoldHalted(state, 0, 4, HaltCause::Error); });
        QVERIFY(halts.tryAcquire(1, ScaledMs(5000)));
        // Longer than one wait of the halted script: it woke and went on waiting.
        QVERIFY(!continues.tryAcquire(1, HaltControl::WaitMilliseconds + 100));
        QVERIFY(control.IsHalted());
        control.SendResumeCommand(CmdStepOver);
        script.join();
        QCOMPARE(acted, int(CmdStepOver));
        QCOMPARE(continues.available(), 1);
        // Where steps are not allowed a step resumes like Continue: nothing stays pending.
        QCOMPARE(control.CommandWord()->load(), std::int32_t(CmdNone));
    }

    // A command sent right behind another, as a second press of a step key does, must
    // neither replace the first while the script is still halted nor overwrite the
    // step the script left for once it has gone on: the step stays pending.
    void secondCommandNeverReplacesTheFirst()
    {
        QSemaphore halts;
        HaltControl control(&breakpoints, [&] { halts.release(); }, [] {});
        control.BeginRun();
        for (int round = 0; round < 200; ++round) {
            int acted = -1;
            std::thread script([&] { acted = control.HoldHalted(state, 0, 4, HaltCause::Breakpoint); });
            QVERIFY(halts.tryAcquire(1, ScaledMs(5000)));
            control.SendResumeCommand(CmdStepIn);
            control.SendResumeCommand(CmdContinue);
            script.join();
            QCOMPARE(acted, int(CmdStepIn));
            QCOMPARE(control.CommandWord()->load(), std::int32_t(CmdBreak));
        }
    }

    // The command word opens the interpreter's line gate; the interpreter keeps its
    // verdict on a function until the stamp moves, so every change of the word must
    // move it, or a Halt would never reach a function that ran before it.
    void everyCommandChangeMovesTheGateStamp_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("halt") << QStringLiteral("halt");
        QTest::newRow("start of a run") << QStringLiteral("begin");
        QTest::newRow("end of a run") << QStringLiteral("end");
        QTest::newRow("reset") << QStringLiteral("reset");
    }

    void everyCommandChangeMovesTheGateStamp()
    {
        QFETCH(QString, change);
        HaltControl control(&breakpoints, [] {}, [] {});
        control.BeginRun();
        const std::uint32_t old = breakpoints.GateStamp()->load();
        if (change == QLatin1String("halt"))
            control.Halt();
        else if (change == QLatin1String("begin"))
            control.BeginRun();
        else if (change == QLatin1String("end"))
            control.EndRun();
        else
            control.Reset();
        QVERIFY(breakpoints.GateStamp()->load() != old);
    }

    // Halt pressed again and again while the script keeps halting: a Halt that lands
    // as a halt begins must not leave that halt deaf to Continue.
    void continueReleasesEveryHaltUnderRepeatedHalts()
    {
        constexpr int Halts = 3000;
        QSemaphore halts;
        HaltControl control(&breakpoints, [&] { halts.release(); }, [] {});
        control.BeginRun();
        std::atomic<bool> done{false};
        std::thread script([&] {
            for (int line = 1; line <= Halts; ++line)
                control.HoldHalted(state, 0, line, HaltCause::Error);
            done = true;
        });
        std::thread presser([&] {
            while (!done)
                control.Halt();
        });
        int released = 0;
        for (; released < Halts; ++released) {
            if (!halts.tryAcquire(1, ScaledMs(5000)))
                break;
            // The halt is entered: a Continue sent now must end it.
            control.SendResumeCommand(CmdContinue);
        }
        if (released < Halts)
            RequestAbort(); // lets a stuck halt go, so the threads can be joined
        control.WakeHalted();
        script.join();
        done = true;
        presser.join();
        QCOMPARE(released, Halts);
    }
};

QTEST_GUILESS_MAIN(TestHaltControl)
#include "tst_haltcontrol.moc"

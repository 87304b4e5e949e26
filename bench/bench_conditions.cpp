// What conditional breakpoints and watches cost. The loop runs 10^6 times on the
// script thread in debug mode: without a breakpoint, with a breakpoint on its body
// whose condition is false, and with the same test written as a plain `if` in the
// script. The ratio false_condition / no_breakpoint is the cost of a condition per
// hit; plain_if / no_breakpoint is what the same test costs the script itself.
// Watches: twenty expressions evaluated at a halt, as every step of the debugger does.

#include "debugvalues.h"
#include "luathread.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QThread>

namespace {

const QString Loop = QStringLiteral("local s = 0\n"
                                    "for i = 1, 1000000 do\n"
                                    "  s = s + i\n"
                                    "end\n");
const QString LoopWithIf = QStringLiteral("local s = 0\n"
                                          "for i = 1, 1000000 do\n"
                                          "  s = s + i if i < 0 then s = 0 end\n"
                                          "end\n");

void RunLoop(benchmark::State &state, const QString &code, bool condition)
{
    LuaThread thread(nullptr, nullptr, nullptr, nullptr);
    thread.SetDebugMode(true);
    if (condition) {
        thread.AddBreakpoint(3);
        BreakpointSettings settings;
        settings.condition = QStringLiteral("i < 0");
        thread.SetBreakpointSettings(3, settings);
    }
    for (auto _ : state) {
        thread.ExecuteCode(code.toUtf8());
        thread.WaitForRunEnd();
        if (thread.LastRunFailed()) {
            state.SkipWithError("the loop failed");
            break;
        }
    }
}

void TwentyWatches(benchmark::State &state)
{
    LuaThread thread(nullptr, nullptr, nullptr, nullptr);
    thread.SetDebugMode(true);
    thread.AddBreakpoint(4);
    thread.ExecuteCode("local t = {}\n"
                       "for i = 1, 100 do t[i] = i * i end\n"
                       "local s, name = 0, 'watch'\n"
                       "s = s + #t\n");
    while (thread.GetHaltedLine() != 4)
        QThread::msleep(1);
    QStringList watches;
    for (int i = 0; i < 5; ++i)
        watches << QStringLiteral("s + %1").arg(i) << QStringLiteral("t[%1]").arg(i + 1)
                << QStringLiteral("#t > %1").arg(i) << QStringLiteral("name .. %1").arg(i);
    for (auto _ : state)
        benchmark::DoNotOptimize(thread.QueryHalted(
            [&](lua_State *lua, int level) { return ReadWatches(lua, level, watches); }));
    thread.Continue();
    thread.WaitForRunEnd();
}

} // namespace

BENCHMARK_CAPTURE(RunLoop, no_breakpoint, Loop, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(RunLoop, false_condition, Loop, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(RunLoop, plain_if, LoopWithIf, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TwentyWatches)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

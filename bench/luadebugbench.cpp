// What debug mode costs: each benchmark program run by the script thread with debug
// mode off and with debug mode on and three breakpoints on lines the program never
// reaches, in the same binary. compare.py reports the ratio on / off per program.

#include "luathread.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QString>

namespace {

QString ReadProgram(const std::string &name)
{
    QFile file(QString::fromStdString(std::string(ORVELLE_BENCH_PROGRAMS) + "/" + name + ".lua"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(file.readAll());
}

void RunOnScriptThread(benchmark::State &state, const std::string &name, bool debugMode)
{
    const QString source = ReadProgram(name);
    if (source.isEmpty()) {
        state.SkipWithError("program not found");
        return;
    }
    LuaThread thread(nullptr, nullptr, nullptr, nullptr);
    thread.SetDebugMode(debugMode);
    if (debugMode) {
        const int lines = source.count(QLatin1Char('\n')) + 1;
        for (int line : {lines + 10, lines + 20, lines + 30})
            thread.AddBreakpoint(line);
    }
    const QString code = source + QStringLiteral("\ncollectgarbage()\n");
    for (auto _ : state) {
        thread.ExecuteCode(code.toUtf8());
        thread.wait();
        if (thread.LastRunFailed()) {
            state.SkipWithError("the program failed");
            break;
        }
    }
}

} // namespace

#define DEBUG_BENCHMARKS(program)                                                                  \
    BENCHMARK_CAPTURE(RunOnScriptThread, program/off, std::string(#program), false)                \
        ->Unit(benchmark::kMillisecond)->UseRealTime();                                            \
    BENCHMARK_CAPTURE(RunOnScriptThread, program/on, std::string(#program), true)                  \
        ->Unit(benchmark::kMillisecond)->UseRealTime()

DEBUG_BENCHMARKS(recursion);
DEBUG_BENCHMARKS(numeric_loops);
DEBUG_BENCHMARKS(table_work);
DEBUG_BENCHMARKS(string_work);
DEBUG_BENCHMARKS(closures_coroutines);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

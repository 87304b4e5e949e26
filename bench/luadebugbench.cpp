// What debug mode costs: each benchmark program run by the script thread with debug
// mode off and with debug mode on and three breakpoints on lines the program never
// reaches, in the same binary. compare.py reports the ratio on / off per program.
// A third run adds breakpoints on every line of a module the program never loads:
// they share the program's line numbers, yet must cost nothing (ratio module / on).

#include "luathread.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cstdlib>

namespace {

QString ReadProgram(const std::string &name)
{
    QFile file(QString::fromStdString(std::string(ORVELLE_BENCH_PROGRAMS) + "/" + name + ".lua"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(file.readAll());
}

enum class Mode { Off, On, ModuleBreakpoints };

// Debug mode as the window sets it, with breakpoints on lines the program lacks, and
// with breakpoints of another file on the program's own lines.
void SetUpDebugMode(LuaThread &thread, const QString &source, Mode mode)
{
    thread.SetDebugMode(mode != Mode::Off);
    if (mode == Mode::Off)
        return;
    const int lines = source.count(QLatin1Char('\n')) + 1;
    for (int line : {lines + 10, lines + 20, lines + 30})
        thread.AddBreakpoint(line);
    if (mode != Mode::ModuleBreakpoints)
        return;
    const QString module = QStringLiteral(ORVELLE_BENCH_PROGRAMS) + QStringLiteral("/never_loaded.lua");
    for (int line = 1; line <= std::min(lines, int(FileBreakpoints::Capacity)); ++line)
        thread.AddFileBreakpoint(module, line);
}

// One run as every measurement makes it; false when the program failed.
bool RunOnce(LuaThread &thread, const QString &source)
{
    thread.ExecuteCode((source + QStringLiteral("\ncollectgarbage()\n")).toUtf8());
    thread.wait();
    return !thread.LastRunFailed();
}

void RunOnScriptThread(benchmark::State &state, const std::string &name, Mode mode)
{
    const QString source = ReadProgram(name);
    if (source.isEmpty()) {
        state.SkipWithError("program not found");
        return;
    }
    LuaThread thread(nullptr, nullptr, nullptr, nullptr);
    SetUpDebugMode(thread, source, mode);
    for (auto _ : state) {
        if (!RunOnce(thread, source)) {
            state.SkipWithError("the program failed");
            break;
        }
    }
}

// A fixed number of runs without the benchmark library, for counting instructions
// (bench/instructions.py --debug): ORVELLE_BENCH_PROGRAM names the program,
// ORVELLE_BENCH_RUNS the runs, ORVELLE_BENCH_DEBUG=1 switches debug mode on.
int RunFixed(const char *program, int runs, bool debugMode)
{
    const QString source = ReadProgram(program);
    if (source.isEmpty())
        return 1;
    LuaThread thread(nullptr, nullptr, nullptr, nullptr);
    SetUpDebugMode(thread, source, debugMode ? Mode::On : Mode::Off);
    for (int run = 0; run < runs; ++run) {
        if (!RunOnce(thread, source))
            return 1;
    }
    return 0;
}

} // namespace

#define DEBUG_BENCHMARKS(program)                                                                  \
    BENCHMARK_CAPTURE(RunOnScriptThread, program/off, std::string(#program), Mode::Off)            \
        ->Unit(benchmark::kMillisecond)->UseRealTime();                                            \
    BENCHMARK_CAPTURE(RunOnScriptThread, program/on, std::string(#program), Mode::On)              \
        ->Unit(benchmark::kMillisecond)->UseRealTime();                                            \
    BENCHMARK_CAPTURE(RunOnScriptThread, program/module, std::string(#program), Mode::ModuleBreakpoints) \
        ->Unit(benchmark::kMillisecond)->UseRealTime()

DEBUG_BENCHMARKS(recursion);
DEBUG_BENCHMARKS(numeric_loops);
DEBUG_BENCHMARKS(table_work);
DEBUG_BENCHMARKS(string_work);
DEBUG_BENCHMARKS(closures_coroutines);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const char *program = std::getenv("ORVELLE_BENCH_PROGRAM");
    const char *runs = std::getenv("ORVELLE_BENCH_RUNS");
    if (program != nullptr && runs != nullptr)
        return RunFixed(program, std::atoi(runs), qEnvironmentVariableIntValue("ORVELLE_BENCH_DEBUG") != 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

// What profiling costs: each benchmark program run by the script thread with profiling
// off and on, alternately in the same process, so that both see the same machine. The
// counter "ratio" is the median time of the profiled runs over that of the plain ones;
// "rate" the samples per second the profiled runs achieved.

#include "luathread.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QString>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

QByteArray ReadProgram(const std::string &name)
{
    QFile file(QString::fromStdString(std::string(ORVELLE_BENCH_PROGRAMS) + "/" + name + ".lua"));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll() + "\ncollectgarbage()\n";
}

// Seconds of one run; negative when the program failed.
double TimedRun(LuaThread &thread, const QByteArray &source, bool profiled)
{
    thread.SetProfiling(profiled);
    const auto start = std::chrono::steady_clock::now();
    thread.ExecuteCode(source);
    thread.WaitForRunEnd();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return thread.LastRunFailed() ? -1 : seconds;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

void ProfiledAgainstPlain(benchmark::State &state, const std::string &name)
{
    const QByteArray source = ReadProgram(name);
    if (source.isEmpty()) {
        state.SkipWithError("program not found");
        return;
    }
    LuaThread thread(nullptr, nullptr, nullptr, nullptr);
    std::vector<double> plain;
    std::vector<double> profiled;
    double samples = 0;
    double profiledSeconds = 0;
    TimedRun(thread, source, false); // warms the caches and the allocator
    for (auto _ : state) {
        // The order alternates too, so that neither side always runs second.
        const bool profiledFirst = plain.size() % 2 == 1;
        for (bool profile : {profiledFirst, !profiledFirst}) {
            const double seconds = TimedRun(thread, source, profile);
            if (seconds < 0) {
                state.SkipWithError("the program failed");
                return;
            }
            (profile ? profiled : plain).push_back(seconds);
            if (profile) {
                samples += thread.LastRunProfile()->samples;
                profiledSeconds += thread.LastRunProfile()->seconds;
            }
        }
    }
    state.counters["plain_ms"] = Median(plain) * 1000;
    state.counters["profiled_ms"] = Median(profiled) * 1000;
    state.counters["ratio"] = Median(profiled) / Median(plain);
    state.counters["rate"] = profiledSeconds > 0 ? samples / profiledSeconds : 0;
}

} // namespace

#define PROFILE_BENCHMARK(program)                                                                 \
    BENCHMARK_CAPTURE(ProfiledAgainstPlain, program, std::string(#program))                        \
        ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(21)

PROFILE_BENCHMARK(recursion);
PROFILE_BENCHMARK(numeric_loops);
PROFILE_BENCHMARK(table_work);
PROFILE_BENCHMARK(string_work);
PROFILE_BENCHMARK(closures_coroutines);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

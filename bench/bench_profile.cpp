// What profiling costs: each benchmark program run by the script thread with profiling
// off and on, alternately in the same process, so that both see the same machine. A run
// is timed by the processor time of the whole process, the sampling clock's thread
// included, which a busy machine disturbs far less than the wall clock. The counter
// "ratio" is the median over the rounds of a profiled run's time over that of the plain
// run beside it; "rate" the samples per second the profiled runs achieved.

#include "luathread.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <ctime>
#include <vector>

namespace {

QByteArray ReadProgram(const std::string &name)
{
    QFile file(QString::fromStdString(std::string(ORVELLE_BENCH_PROGRAMS) + "/" + name + ".lua"));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll() + "\ncollectgarbage()\n";
}

double ProcessSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Seconds of one run; negative when the program failed.
double TimedRun(LuaThread &thread, const QByteArray &source, bool profiled)
{
    thread.SetProfiling(profiled);
    const double start = ProcessSeconds();
    thread.ExecuteCode(source);
    thread.WaitForRunEnd();
    const double seconds = ProcessSeconds() - start;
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
    std::vector<double> ratios;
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
        ratios.push_back(profiled.back() / plain.back());
    }
    state.counters["plain_ms"] = Median(plain) * 1000;
    state.counters["profiled_ms"] = Median(profiled) * 1000;
    state.counters["ratio"] = Median(ratios);
    state.counters["rate"] = profiledSeconds > 0 ? samples / profiledSeconds : 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Every program of the folder, so that a program added there is measured too.
    const QStringList programs = QDir(QStringLiteral(ORVELLE_BENCH_PROGRAMS))
                                     .entryList({QStringLiteral("*.lua")}, QDir::Files, QDir::Name);
    for (const QString &program : programs) {
        const std::string name = QFileInfo(program).completeBaseName().toStdString();
        benchmark::RegisterBenchmark(("ProfiledAgainstPlain/" + name).c_str(), ProfiledAgainstPlain, name)
            ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(21);
    }
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

// A sweep of 200 tiny runs through GNU parallel with two jobs at a time: orvelle-run
// against Debian's lua5.1 running the same script. Every iteration runs both sweeps,
// in alternating order; orvelle_to_lua51_ratio is the median of the iterations'
// ratios of wall time. Each orvelle-run starts a toolkit, which is what the ratio
// shows: the work of a run is the same tiny loop on both.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int Runs = 200;

const char *const TinyRun =
    "local n = tonumber(arg[1])\n"
    "local sum = 0\n"
    "for i = 1, 1000 do sum = sum + (i * n) % 7 end\n"
    "print(n, sum)\n";

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string WriteScript()
{
    char folder[] = "/tmp/bench_sweep.XXXXXX";
    if (mkdtemp(folder) == nullptr)
        return std::string();
    const std::string script = std::string(folder) + "/tiny.lua";
    std::ofstream(script) << TinyRun;
    return script;
}

// Seconds of wall time for the whole sweep with `program`; negative when a run failed.
double SweepSeconds(const std::string &program, const std::string &script)
{
    const std::string command = "parallel --jobs 2 " + program + " " + script + " {} ::: $(seq " +
                                std::to_string(Runs) + ") > /dev/null";
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return status == 0 ? elapsed.count() : -1;
}

void BM_SweepThroughParallel(benchmark::State &state)
{
    const std::string script = WriteScript();
    if (script.empty() || std::system("command -v parallel lua5.1 > /dev/null") != 0) {
        std::remove(script.c_str());
        state.SkipWithError("needs GNU parallel and lua5.1 (scripts/setup-deps.sh installs them)");
        return;
    }
    std::vector<double> ratios, ours, theirs;
    bool oursFirst = true;
    for (auto _ : state) {
        double a = 0;
        double b = 0;
        if (oursFirst) {
            a = SweepSeconds(ORVELLE_RUN, script);
            b = SweepSeconds("lua5.1", script);
        } else {
            b = SweepSeconds("lua5.1", script);
            a = SweepSeconds(ORVELLE_RUN, script);
        }
        oursFirst = !oursFirst;
        if (a < 0 || b < 0) {
            state.SkipWithError("a run of the sweep failed");
            break;
        }
        state.SetIterationTime(a);
        ratios.push_back(a / b);
        ours.push_back(a);
        theirs.push_back(b);
    }
    std::remove(script.c_str());
    rmdir(script.substr(0, script.rfind('/')).c_str());
    if (ratios.empty())
        return;
    state.counters["orvelle_to_lua51_ratio"] = Median(ratios);
    state.counters["orvelle_s"] = Median(ours);
    state.counters["lua51_s"] = Median(theirs);
    state.counters["orvelle_ms_per_run"] = Median(ours) * 1e3 * 2 / Runs;
}
BENCHMARK(BM_SweepThroughParallel)->Iterations(7)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();

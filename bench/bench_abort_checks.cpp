// What the looks for a stop in long loops of C code cost when nobody stops: the same
// Lua snippets on our Lua and library with the looks (labort.h, AbortPoll) and on the
// same sources built without them, two modules loaded side by side into this
// process. Every iteration runs a snippet on both, in alternating order, and times
// each run by the CPU time of this thread, which other programs' load on a shared
// machine does not stretch as it stretches the wall time; the counter
// checks_to_none_ratio is the median of the iterations' ratios, fastest_ratio the
// ratio of the two fastest runs. The geometric means follow the table.
//
// For counting instructions (bench/instructions.py --abort-checks), which the load of
// the machine does not move: ORVELLE_BENCH_PROGRAM names a snippet, ORVELLE_BENCH_RUNS
// how often its work runs, ORVELLE_BENCH_CHECKS=0 or 1 which side runs it.

#include <benchmark/benchmark.h>

#include <dlfcn.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

struct lua_State;

namespace {

// The entry points of abortchecksmodule.cpp in one loaded module.
struct Interpreter
{
    lua_State *(*open)();
    const char *(*run)(lua_State *, const char *);
    void (*collect)(lua_State *);
    void (*close)(lua_State *);
};

template <typename Function>
bool Find(void *module, const char *name, Function &function)
{
    function = reinterpret_cast<Function>(dlsym(module, name));
    return function != nullptr;
}

// Loaded once for the process; RTLD_LOCAL keeps the two copies' symbols apart.
bool Load(const char *path, Interpreter &interpreter)
{
    void *module = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        std::fprintf(stderr, "%s\n", dlerror());
        return false;
    }
    return Find(module, "BenchOpen", interpreter.open) && Find(module, "BenchRun", interpreter.run) &&
           Find(module, "BenchCollect", interpreter.collect) && Find(module, "BenchClose", interpreter.close);
}

Interpreter checked;
Interpreter unchecked;

struct Snippet
{
    const char *name;
    const char *setup; // run once per state, untimed
    const char *work;  // timed
};

// Each spends most of its time in one of the loops that look for a stop.
const Snippet snippets[] = {
    {"find_backtracking", "s = string.rep('a', 60)", "for i = 1, 4 do string.find(s, '.-.-.-b') end"},
    {"find_plain", "s = string.rep('ab', 1e6) .. 'c' p = string.rep('ab', 40) .. 'c'",
     "for i = 1, 8 do string.find(s, p, 1, true) end"},
    {"match_class", "s = string.rep('ab', 2e6) .. 'c'", "for i = 1, 4 do string.match(s, '^[ab]*c') end"},
    {"gsub", "s = string.rep('hello world ', 2e5)", "s:gsub('o', '0')"},
    {"gmatch", "s = string.rep('hello world ', 2e5)", "for w in s:gmatch('%a+') do end"},
    {"rep", "", "string.rep('abc', 4e6)"},
    {"format_q", "s = string.rep('say \"hi\"\\n', 3e5)", "string.format('%q', s)"},
    {"concat_operator", "s = string.rep('x', 2^22)", "for i = 1, 8 do local r = s .. s .. s end"},
    {"table_concat", "t = {} for i = 1, 1e6 do t[i] = 'ab' end", "table.concat(t, ',')"},
    {"sort_builtin", "src = {} for i = 1, 2e5 do src[i] = (i * 7919) % 2e5 end",
     "local t = {} for i = 1, #src do t[i] = src[i] end table.sort(t)"},
    {"sort_comparator", "src = {} for i = 1, 1e5 do src[i] = (i * 7919) % 1e5 end",
     "local t = {} for i = 1, #src do t[i] = src[i] end table.sort(t, function(a, b) return a > b end)"},
    {"insert_remove", "t = {} for i = 1, 2e4 do t[i] = i end",
     "for i = 1, 300 do table.insert(t, 1, i) table.remove(t, 1) end"},
    {"array_add", "a = {} for i = 1, 1e6 do a[i] = i end", "array.add(a, 1)"},
    {"array_max", "a = {} for i = 1, 1e6 do a[i] = i end", "for i = 1, 4 do array.max(a) end"},
    {"array_to_string", "a = {} for i = 1, 2e5 do a[i] = i / 7 end", "array.to_string(a)"},
    {"median_filter", "m = {} for i = 1, 1e5 do m[i] = (i * 37) % 101 end", "math_ex.median_filter(m, 101)"},
    {"mean_filter", "m = {} for i = 1, 1e5 do m[i] = (i * 37) % 101 end", "math_ex.mean_filter(m, 101)"},
    {"lin_reg", "a = {} for i = 1, 1e6 do a[i] = i % 1000 end", "math_ex.lin_reg(a, a)"},
    {"fft", "a = {} for i = 1, 131072 do a[i] = math.sin(i) end", "for i = 1, 4 do math_ex.calc_fft(131072, 1000, a) end"},
    {"crc32", "b = {} for i = 1, 1e6 do b[i] = i % 256 end", "crc.crc32(0, b)"},
    {"split", "csv = string.rep('ab,', 5e5)", "string_ex.split(csv, ',')"},
};

std::vector<std::pair<double, double>> ratios; // median and fastest of each snippet

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// One timed run of the snippet's work; negative when it failed.
double Seconds(const Interpreter &interpreter, lua_State *L, const char *work)
{
    interpreter.collect(L);
    const double start = ThreadSeconds();
    const char *error = interpreter.run(L, work);
    const double elapsed = ThreadSeconds() - start;
    if (error != nullptr) {
        std::fprintf(stderr, "%s\n", error);
        return -1;
    }
    return elapsed;
}

void BM_Snippet(benchmark::State &state, const Snippet &snippet)
{
    lua_State *withChecks = checked.open();
    lua_State *without = unchecked.open();
    if (checked.run(withChecks, snippet.setup) != nullptr || unchecked.run(without, snippet.setup) != nullptr) {
        state.SkipWithError("the setup failed");
        return;
    }
    std::vector<double> pairRatios;
    double fastestChecked = HUGE_VAL;
    double fastestUnchecked = HUGE_VAL;
    bool checkedFirst = true;
    for (auto _ : state) {
        double a = 0;
        double b = 0;
        if (checkedFirst) {
            a = Seconds(checked, withChecks, snippet.work);
            b = Seconds(unchecked, without, snippet.work);
        } else {
            b = Seconds(unchecked, without, snippet.work);
            a = Seconds(checked, withChecks, snippet.work);
        }
        checkedFirst = !checkedFirst;
        if (a < 0 || b < 0) {
            state.SkipWithError("the snippet failed");
            break;
        }
        state.SetIterationTime(a);
        pairRatios.push_back(a / b);
        fastestChecked = std::min(fastestChecked, a);
        fastestUnchecked = std::min(fastestUnchecked, b);
    }
    checked.close(withChecks);
    unchecked.close(without);
    if (pairRatios.empty())
        return;
    const double median = Median(pairRatios);
    const double fastest = fastestChecked / fastestUnchecked;
    state.counters["checks_to_none_ratio"] = median;
    state.counters["fastest_ratio"] = fastest;
    state.counters["none_ms"] = fastestUnchecked * 1e3;
    ratios.emplace_back(median, fastest);
}

double GeometricMean(double std::pair<double, double>::*member)
{
    double logs = 0;
    for (const auto &ratio : ratios)
        logs += std::log(ratio.*member);
    return std::exp(logs / double(ratios.size()));
}

// The setup and `runs` runs of one snippet on one side, without the benchmark library.
int RunFixed(const char *name, int runs, const Interpreter &interpreter)
{
    for (const Snippet &snippet : snippets) {
        if (std::strcmp(snippet.name, name) != 0)
            continue;
        lua_State *L = interpreter.open();
        const char *error = interpreter.run(L, snippet.setup);
        for (int run = 0; error == nullptr && run < runs; ++run)
            error = interpreter.run(L, snippet.work);
        if (error != nullptr)
            std::fprintf(stderr, "%s\n", error);
        interpreter.close(L);
        return error == nullptr ? 0 : 1;
    }
    std::fprintf(stderr, "no snippet %s\n", name);
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (!Load(ORVELLE_ABORT_CHECKED_MODULE, checked) || !Load(ORVELLE_ABORT_UNCHECKED_MODULE, unchecked))
        return 1;
    const char *program = std::getenv("ORVELLE_BENCH_PROGRAM");
    const char *runs = std::getenv("ORVELLE_BENCH_RUNS");
    const char *checks = std::getenv("ORVELLE_BENCH_CHECKS");
    if (program != nullptr && runs != nullptr && checks != nullptr)
        return RunFixed(program, std::atoi(runs), std::strcmp(checks, "0") == 0 ? unchecked : checked);
    for (const Snippet &snippet : snippets) {
        benchmark::RegisterBenchmark(snippet.name, BM_Snippet, snippet)
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(21);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (!ratios.empty()) {
        std::printf("geometric mean of checks_to_none_ratio: %.4f, of fastest_ratio: %.4f (%zu snippets)\n",
                    GeometricMean(&std::pair<double, double>::first),
                    GeometricMean(&std::pair<double, double>::second), ratios.size());
    }
    return 0;
}

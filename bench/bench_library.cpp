// Each benchmark calls one precompiled Lua chunk per iteration in an interpreter with
// the library's modules; pairs are meant to be read as ratios of the same run.

#include "interpreter.h"
#include "modules.h"

#include <benchmark/benchmark.h>

#include <lauxlib.h>
#include <lua.h>

#include <stdexcept>
#include <vector>

namespace {

// The floor of calc_fft: read the samples as calc_fft does and build the two result
// tables of the same size, without the transform.
int ReadAndBuild(lua_State *L)
{
    // The arguments match the call read_and_build(131072, 1000, samples): index 1 gives the point
    // count and index 3 holds the samples table.
    const int points = static_cast<int>(lua_tointeger(L, 1));
    // Static, so from the second call on, assign reuses the capacity already reserved instead of
    // allocating 131072 floats on every iteration.
    static std::vector<float> samples;
    samples.assign(static_cast<size_t>(points), 0.0f);
    int filled = 0;
    lua_pushnil(L);
    // lua_next pushes a key and a value. Popping only the value leaves the key for the next step.
    // The loop stops after `points` values, or earlier when the table runs out, in which case
    // lua_next has already removed the key.
    while (filled < points && lua_next(L, 3) != 0) {
        samples[static_cast<size_t>(filled++)] = static_cast<float>(lua_tonumber(L, -1));
        lua_pop(L, 1);
    }
    // When the loop stopped because `points` values were read, the last key is still on the stack.
    // With points 0, the pop removes the nil pushed above.
    if (filled == points)
        lua_pop(L, 1);
    // Two tables of points / 2 entries each (65536 for 131072 points), filled from the first half
    // of the samples. Both stay on the stack as the two results.
    for (int table = 0; table < 2; ++table) {
        lua_createtable(L, points / 2, 0);
        for (int k = 0; k < points / 2; ++k) {
            lua_pushnumber(L, samples[static_cast<size_t>(k)]);
            lua_rawseti(L, -2, k + 1);
        }
    }
    return 2;
}

// Globals shared by every chunk: 131072 samples for the transform pair and 100000 values for the
// filter pairs.
const char *setup =
    "samples = {}\n"
    "for n = 1, 131072 do samples[n] = math.sin(n * 0.01) + (n % 7) * 0.1 end\n"
    "values = {}\n"
    "for n = 1, 100000 do values[n] = math.sin(n * 0.001) * 100 + (n * 7919) % 13 end\n";

// Owns the state, which the destructor closes. `chunk` is the stack slot of the compiled chunk.
struct Interpreter
{
    lua_State *L;
    int chunk;

    explicit Interpreter(const char *code)
    {
        L = CreateInterpreter();
        RegisterModules(L);
        lua_register(L, "read_and_build", ReadAndBuild);
        // The setup runs first so that the globals exist. The chunk is only compiled and pushed,
        // so each failure leaves its message on top.
        if (luaL_dostring(L, setup) != 0 || luaL_loadstring(L, code) != 0)
            throw std::runtime_error(lua_tostring(L, -1));
        chunk = lua_gettop(L);
    }
    ~Interpreter() { lua_close(L); }

    void Call()
    {
        // lua_pcall pops the function it calls, so a copy is pushed and the original stays at
        // `chunk` for the next iteration. With 0 results the stack returns to the same height.
        lua_pushvalue(L, chunk);
        if (lua_pcall(L, 0, 0, 0) != 0)
            throw std::runtime_error(lua_tostring(L, -1));
    }
};

void RunChunk(benchmark::State &state, const char *code)
{
    // Built before the loop, so creating the state, running the setup and compiling are not timed.
    Interpreter interpreter(code);
    for (auto _ : state)
        interpreter.Call();
}

void BM_CalcFft(benchmark::State &state)
{
    RunChunk(state, "math_ex.calc_fft(131072, 1000, samples)");
}

void BM_CalcFftFloor(benchmark::State &state)
{
    // The same arguments as BM_CalcFft, so the ratio of the two shows what the transform costs
    // beyond reading the samples and building the results.
    RunChunk(state, "read_and_build(131072, 1000, samples)");
}

void BM_MedianFilter(benchmark::State &state)
{
    RunChunk(state, "math_ex.median_filter(values, 101)");
}

void BM_MedianFilterPlainLua(benchmark::State &state)
{
    // depth 101 gives h = 50. The first 50 and last 50 values are copied unchanged, and every
    // other position sorts a 101-value window.
    RunChunk(state,
             "local v, depth = values, 101\n"
             "local n, h, r, w = #v, (depth - 1) / 2, {}, {}\n"
             "for j = 1, n do\n"
             "  if j - h >= 1 and j + h <= n then\n"
             "    for k = 1, depth do w[k] = v[j - h + k - 1] end\n"
             "    table.sort(w)\n"
             "    r[j] = w[h + 1]\n"
             "  else r[j] = v[j] end\n"
             "end\n");
}

void BM_MeanFilter(benchmark::State &state)
{
    RunChunk(state, "math_ex.mean_filter(values, 101)");
}

void BM_MeanFilterPlainLua(benchmark::State &state)
{
    // Windows shrink at the ends: i = 1 averages v[1..51], 51 values.
    RunChunk(state,
             "local v, depth = values, 101\n"
             "local n, h, r = #v, (depth - 1) / 2, {}\n"
             "for i = 1, n do\n"
             "  local first, last = math.max(1, i - h), math.min(n, i + h)\n"
             "  local sum = 0\n"
             "  for k = first, last do sum = sum + v[k] end\n"
             "  r[i] = sum / (last - first + 1)\n"
             "end\n");
}

void BM_ArrayMakeAddToString(benchmark::State &state)
{
    RunChunk(state,
             "local a = array.make(0, 100000)\n"
             "local b = array.add(a, 0.5)\n"
             "local s = array.to_string(b)\n");
}

void BM_ArrayMakeAddToStringPlainLua(benchmark::State &state)
{
    // t runs from 0 to 100000, which gives 101 entries per thousand, 100001 in all.
    RunChunk(state,
             "local a = {}\n"
             "for t = 0, 100000 do a[t + 1] = t end\n"
             "local b = {}\n"
             "for i = 1, #a do b[i] = a[i] + 0.5 end\n"
             "local parts = {}\n"
             "for i = 1, #b do parts[i] = string.format('%g', b[i]) end\n"
             "local s = table.concat(parts, ',')\n");
}

} // namespace

BENCHMARK(BM_CalcFft)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalcFftFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MedianFilter)->Unit(benchmark::kMillisecond);
// Two fixed iterations, since each one sorts close to 100000 windows.
BENCHMARK(BM_MedianFilterPlainLua)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_MeanFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeanFilterPlainLua)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArrayMakeAddToString)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ArrayMakeAddToStringPlainLua)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

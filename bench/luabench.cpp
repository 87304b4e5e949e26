// CPU-bound Lua programs run on one interpreter build; the same source is linked
// once against our patched Lua and once against the unpatched one, so that
// compare.py can measure what the changes cost.

#include <benchmark/benchmark.h>

#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string ReadProgram(const std::string &name)
{
    std::ifstream file(std::string(ORVELLE_BENCH_PROGRAMS) + "/" + name + ".lua");
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// One run of a program as every measurement makes it; false, with the message on the
// stack, when the program fails.
bool RunOnce(lua_State *L, const std::string &source)
{
    if (luaL_loadstring(L, source.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0)
        return false;
    lua_gc(L, LUA_GCCOLLECT, 0);
    return true;
}

void RunProgram(benchmark::State &state, const std::string &name)
{
    const std::string source = ReadProgram(name);
    lua_State *L = luaL_newstate();
    luaL_openlibs(L);
    for (auto _ : state) {
        if (!RunOnce(L, source)) {
            state.SkipWithError(lua_tostring(L, -1));
            break;
        }
    }
    lua_close(L);
}

// A fixed number of runs without the benchmark library, for counting instructions
// (bench/instructions.py): ORVELLE_BENCH_PROGRAM names the program, ORVELLE_BENCH_RUNS
// the runs.
int RunFixed(const char *program, int runs)
{
    const std::string source = ReadProgram(program);
    lua_State *L = luaL_newstate();
    luaL_openlibs(L);
    for (int run = 0; run < runs; ++run) {
        if (!RunOnce(L, source)) {
            std::fprintf(stderr, "%s\n", lua_tostring(L, -1));
            lua_close(L);
            return 1;
        }
    }
    lua_close(L);
    return 0;
}

} // namespace

BENCHMARK_CAPTURE(RunProgram, recursion, std::string("recursion"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunProgram, numeric_loops, std::string("numeric_loops"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunProgram, table_work, std::string("table_work"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunProgram, string_work, std::string("string_work"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunProgram, closures_coroutines, std::string("closures_coroutines"))->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    const char *program = std::getenv("ORVELLE_BENCH_PROGRAM");
    const char *runs = std::getenv("ORVELLE_BENCH_RUNS");
    if (program != nullptr && runs != nullptr)
        return RunFixed(program, std::atoi(runs));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}

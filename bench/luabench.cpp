// CPU-bound Lua programs run on one interpreter build; the same source is linked
// once against our patched Lua and once against the unpatched one, so that
// compare.py can measure what the changes cost.

#include <benchmark/benchmark.h>

#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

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

void RunProgram(benchmark::State &state, const std::string &name)
{
    const std::string source = ReadProgram(name);
    lua_State *L = luaL_newstate();
    luaL_openlibs(L);
    for (auto _ : state) {
        if (luaL_loadstring(L, source.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0) {
            state.SkipWithError(lua_tostring(L, -1));
            break;
        }
        lua_gc(L, LUA_GCCOLLECT, 0);
    }
    lua_close(L);
}

} // namespace

BENCHMARK_CAPTURE(RunProgram, recursion, std::string("recursion"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunProgram, numeric_loops, std::string("numeric_loops"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunProgram, table_work, std::string("table_work"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunProgram, string_work, std::string("string_work"))->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunProgram, closures_coroutines, std::string("closures_coroutines"))->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

// One side of bench_abort_checks: our Lua and the library modules in a module of
// their own, built once with the looks for a stop in long loops of C code and once
// without them (LUAI_NOABORTCHECKS). Every symbol but these entry points is hidden,
// so that both copies live side by side in one process.

#include "abortflag.h"
#include "modules.h"

#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>

#define ENTRY extern "C" __attribute__((visibility("default")))

// A state as the script thread has it: the standard libraries, the modules and the
// host's part of the look for a stop.
ENTRY lua_State *BenchOpen()
{
    lua_State *L = luaL_newstate();
    if (L == nullptr)
        return nullptr;
    luaL_openlibs(L);
    RegisterModules(L);
    lua_setabortcheck(L, &CheckQueryDeadline);
    return L;
}

// Runs a chunk; null when it ran, else its error message (valid until the next call).
ENTRY const char *BenchRun(lua_State *L, const char *code)
{
    lua_settop(L, 0);
    if (luaL_loadstring(L, code) != 0 || lua_pcall(L, 0, 0, 0) != 0)
        return lua_isstring(L, -1) ? lua_tostring(L, -1) : "error";
    return nullptr;
}

ENTRY void BenchCollect(lua_State *L)
{
    lua_gc(L, LUA_GCCOLLECT, 0);
}

ENTRY void BenchClose(lua_State *L)
{
    lua_close(L);
}

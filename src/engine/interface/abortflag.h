#pragma once

#include <labort.h>
#include <lauxlib.h>
#include <lua.h>

#include <chrono>

// The process-wide stop request, `luaAbortFlag`, lives in the patched interpreter,
// whose instruction loop reads it before every instruction: 0 means run. Set by the
// GUI thread (Stop, closing the window), cleared when a run is started, before its
// thread exists, read by every wait on the script side.

// A debugger query runs script code (a metamethod, a watch expression) on the GUI
// thread against the halted interpreter, and only until this time of its thread;
// every wait on the script side gives up when it has passed, as on a stop. It stays
// at its maximum, meaning no bound, on every other thread.
inline thread_local std::chrono::steady_clock::time_point queryDeadline =
    std::chrono::steady_clock::time_point::max();

inline bool IsQueryDeadlinePassed()
{
    return queryDeadline != std::chrono::steady_clock::time_point::max() &&
           std::chrono::steady_clock::now() >= queryDeadline;
}

inline bool IsAbortRequested()
{
    return luaAbortFlag.load(std::memory_order_relaxed) != 0 || IsQueryDeadlinePassed();
}

inline void RequestAbort()
{
    luaAbortFlag.store(1, std::memory_order_relaxed);
}

inline void ClearAbortRequest()
{
    luaAbortFlag.store(0, std::memory_order_relaxed);
}

// Raised by a library function whose wait or long loop gave up for a stop, at the
// line of its call: the interpreter's own test comes only before the next
// instruction, which may stand on the next line and read as if the wait had ended.
inline void RaiseAbortIfRequested(lua_State *L)
{
    if (!IsAbortRequested())
        return;
    luaL_where(L, 1);
    lua_pushliteral(L, "SCRIPT EXECUTION ABORTED!");
    lua_concat(L, 2);
    lua_error(L);
}

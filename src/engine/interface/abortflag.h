#pragma once

#include <labort.h>
#include <lauxlib.h>
#include <lua.h>

#include <atomic>
#include <chrono>
#include <cstdint>

// The process-wide stop request, `luaAbortFlag`, lives in the patched interpreter:
// 0 means run. Set by the GUI thread (Stop, closing the window), cleared when a run
// is started, before its thread exists, read by every wait on the script side. The
// instruction loop does not read it: a stop arms the interpreter's count hook as well
// (RequestAbort with a state), whose event raises the abort error.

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

// Sets the flag and arms the abort hook on the main state of `state` and on the
// coroutine it runs. Safe from any thread while the script runs.
inline void RequestAbort(lua_State *state)
{
    RequestAbort();
    // Orders the flag before the hook, for a script that sets its own hook and then
    // looks at the flag (debug.sethook).
    std::atomic_thread_fence(std::memory_order_seq_cst);
    lua_armabort(state);
}

inline void ClearAbortRequest()
{
    luaAbortFlag.store(0, std::memory_order_relaxed);
}

// How the abort error's message ends, after the location of the line it stopped.
inline constexpr char AbortMessage[] = "SCRIPT EXECUTION ABORTED!";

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

// Serves the count event of an armed stop, for the hook that lua_setaborthook named:
// raises the abort error at the running line. An event without a stop is left from
// the stop of an earlier run, in a coroutine that outlived it: the count is given up,
// and the flag read again, since a new stop may have armed it meanwhile.
inline void ServeAbortCount(lua_State *L)
{
    if (!IsAbortRequested()) {
        const int mask = lua_gethookmask(L) & ~LUA_MASKCOUNT;
        lua_sethook(L, mask != 0 ? lua_gethook(L) : nullptr, mask, 0);
        std::atomic_thread_fence(std::memory_order_seq_cst);
        if (!IsAbortRequested())
            return;
        // Armed again: a pcall that catches the error below must not end the stop.
        lua_armabort(L);
    }
    luaL_where(L, 0);
    lua_pushliteral(L, "SCRIPT EXECUTION ABORTED!");
    lua_concat(L, 2);
    lua_error(L);
}

// Ends a debugger query whose time is up, from its Lua code (the bound's count hook)
// or from a long loop of C code that it called.
inline void RaiseQueryCut(lua_State *L)
{
    lua_pushliteral(L, "query took too long");
    lua_error(L);
}

// The host's part of the look for a stop that long loops of C code make
// (lua_setabortcheck): the interpreter itself answers the abort flag; a query's
// deadline is this thread's own, which only the host knows.
inline void CheckQueryDeadline(lua_State *L)
{
    if (IsQueryDeadlinePassed())
        RaiseQueryCut(L);
}

// A loop of a library function over script data (a table's values, a filter's
// windows, the pieces of a text) runs no instruction, however long the script made
// it: it counts its work here and, every LUAI_ABORTSTEPS steps, looks for a stop as
// the interpreter's own loops do (lua_checkabort: the abort error at the calling
// line, which a pcall can not hold, or the end of a query past its time).
class AbortPoll
{
public:
    explicit AbortPoll(lua_State *L) : L(L) {}

    void Step(std::int64_t steps = 1) { luai_abortpoll(L, count, steps); }
    void Bytes(std::int64_t bytes) { Step(1 + luai_abortbytesteps(bytes)); }

private:
    [[maybe_unused]] lua_State *const L;
    [[maybe_unused]] std::int64_t count = LUAI_ABORTSTEPS;
};

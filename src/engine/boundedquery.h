#pragma once

#include <chrono>
#include <functional>

struct lua_State;

// How a debugger query may run script code on the GUI thread: a metamethod or an
// expression of the user's may loop for ever or wait on console input, and the window
// must not freeze with it. Called on the GUI thread while the script is halted.

// A query is cut after this long.
constexpr int QueryTimeLimitMilliseconds = 250;

enum class BoundedOutcome {
    Done,   // the body returned
    Failed, // the body raised a Lua error
    Cut,    // the time limit passed first; the body was ended with an error
};

// Runs body(worker) protected, where worker is a fresh coroutine of `halted` that
// shares its globals, under a time limit: past it, every Lua instruction of the
// query raises an error (pcalls inside the query can not hold it), and every wait on
// the script side gives up as on a stop. The halted state's own stack and hooks are
// left as they were. A halted line hook can not be re-entered, so the bound can not
// be a hook on `halted` itself: the worker carries it.
BoundedOutcome RunBounded(lua_State *halted, int milliseconds,
                          const std::function<void(lua_State *worker)> &body);

// To be called after script code set a hook of its own on `target` (debug.sethook):
// while a bound is in force on this thread, its hook is put back on `target`, so
// that the script can not take the time limit away. Does nothing otherwise.
void KeepQueryBound(lua_State *target);

// For a caller that keeps its own worker for many short calls (a breakpoint condition
// met a million times): while it lives, Lua code on `worker` is cut at the time limit
// with the error "query took too long", and waits on this thread give up.
class QueryBound
{
public:
    QueryBound(lua_State *worker, int milliseconds);
    ~QueryBound();
    QueryBound(const QueryBound &) = delete;
    QueryBound &operator=(const QueryBound &) = delete;

private:
    const std::chrono::steady_clock::time_point savedDeadline;
};

#include "boundedquery.h"

#include "abortflag.h"

#include <lua.h>

namespace {

// Instructions between two looks at the clock; small enough that the cut comes within
// a few milliseconds of the limit, large enough that the clock costs nothing.
constexpr int ClockCheckInterval = 1000;

void CutHook(lua_State *state, lua_Debug *)
{
    if (!IsQueryDeadlinePassed())
        return;
    // From now on at every instruction, so that a pcall that caught the error is left
    // at its caller's next instruction.
    lua_sethook(state, &CutHook, LUA_MASKCOUNT, 1);
    lua_pushliteral(state, "query took too long");
    lua_error(state);
}

struct BodyCall
{
    const std::function<void(lua_State *)> *body;
};

int CallBody(lua_State *worker)
{
    const auto *call = static_cast<const BodyCall *>(lua_touserdata(worker, 1));
    lua_settop(worker, 0);
    (*call->body)(worker);
    return 0;
}

} // namespace

void KeepQueryBound(lua_State *target)
{
    if (queryDeadline == std::chrono::steady_clock::time_point::max())
        return;
    lua_sethook(target, &CutHook, LUA_MASKCOUNT, IsQueryDeadlinePassed() ? 1 : ClockCheckInterval);
}

QueryBound::QueryBound(lua_State *worker, int milliseconds)
    : savedDeadline(queryDeadline)
{
    // Set anew each time: a cut leaves the hook at every instruction.
    lua_sethook(worker, &CutHook, LUA_MASKCOUNT, ClockCheckInterval);
    queryDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
}

QueryBound::~QueryBound()
{
    queryDeadline = savedDeadline;
}

BoundedOutcome RunBounded(lua_State *halted, int milliseconds,
                          const std::function<void(lua_State *worker)> &body)
{
    const int top = lua_gettop(halted);
    if (!lua_checkstack(halted, 8))
        return BoundedOutcome::Failed;
    // Anchored on the halted stack until the query ends, so no collection frees it.
    lua_State *worker = lua_newthread(halted);
    int status = 0;
    bool cut = false;
    {
        // Coroutines the query creates take the bound's hook from the worker.
        QueryBound bound(worker, milliseconds);
        BodyCall call{&body};
        status = lua_cpcall(worker, &CallBody, &call);
        // A body that finished, late or not, has its whole result.
        cut = status != 0 && IsQueryDeadlinePassed();
    }
    lua_settop(halted, top);
    if (cut)
        return BoundedOutcome::Cut;
    return status == 0 ? BoundedOutcome::Done : BoundedOutcome::Failed;
}

#include "scriptexit.h"

#include "abortflag.h"

#include <lauxlib.h>

#include <cmath>

namespace {

// Registry keys: the address of each is unique to this file.
char ArgumentKey;
char StatusKey;

int StatusOf(lua_State *state)
{
    switch (lua_type(state, 1)) {
    case LUA_TNONE:
    case LUA_TNIL:
        return 0;
    case LUA_TBOOLEAN:
        return lua_toboolean(state, 1) ? 0 : 1;
    default: {
        // Raises the stock message for anything else ("number expected").
        const lua_Number number = luaL_checknumber(state, 1);
        if (!std::isfinite(number))
            return 1;
        const int status = int(std::fmod(std::trunc(number), 256.0));
        return status < 0 ? status + 256 : status;
    }
    }
}

// The argument as written: a boolean by name, a number as print shows it.
const char *ArgumentText(lua_State *state)
{
    if (lua_isnoneornil(state, 1))
        return "";
    if (lua_isboolean(state, 1))
        return lua_toboolean(state, 1) ? "true" : "false";
    lua_pushvalue(state, 1);
    return lua_tostring(state, -1);
}

int Exit(lua_State *state)
{
    const int status = StatusOf(state);
    const char *argument = ArgumentText(state);
    lua_pushlightuserdata(state, &ArgumentKey);
    lua_pushstring(state, argument);
    lua_rawset(state, LUA_REGISTRYINDEX);
    lua_pushlightuserdata(state, &StatusKey);
    lua_pushinteger(state, status);
    lua_rawset(state, LUA_REGISTRYINDEX);
    // The abort flag makes every instruction after a pcall that caught this raise
    // again, so nothing of the script runs on.
    RequestAbort(state);
    RaiseAbortIfRequested(state);
    return 0;
}

} // namespace

void InstallScriptExit(lua_State *state)
{
    lua_getglobal(state, "os");
    if (lua_istable(state, -1)) {
        lua_pushcfunction(state, Exit);
        lua_setfield(state, -2, "exit");
    }
    lua_pop(state, 1);
}

bool IsScriptExitRequested(lua_State *state)
{
    lua_pushlightuserdata(state, &StatusKey);
    lua_rawget(state, LUA_REGISTRYINDEX);
    const bool requested = !lua_isnil(state, -1);
    lua_pop(state, 1);
    return requested;
}

std::optional<ScriptExit> TakeScriptExit(lua_State *state)
{
    if (!IsScriptExitRequested(state))
        return std::nullopt;
    ScriptExit exit;
    lua_pushlightuserdata(state, &ArgumentKey);
    lua_rawget(state, LUA_REGISTRYINDEX);
    exit.argument = lua_tostring(state, -1) != nullptr ? lua_tostring(state, -1) : "";
    lua_pop(state, 1);
    lua_pushlightuserdata(state, &StatusKey);
    lua_rawget(state, LUA_REGISTRYINDEX);
    exit.status = int(lua_tointeger(state, -1));
    lua_pop(state, 1);
    for (char *key : {&ArgumentKey, &StatusKey}) {
        lua_pushlightuserdata(state, key);
        lua_pushnil(state);
        lua_rawset(state, LUA_REGISTRYINDEX);
    }
    return exit;
}

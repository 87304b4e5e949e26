#include "interpreter.h"

#include "consoleio.h"

#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
#include <luasocket.h>

#include <iostream>

namespace {

// Opens the socket core the way a preloaded package would be: global `socket`,
// recorded in package.loaded so that require "socket" finds it.
void OpenSocketCore(lua_State *state)
{
    lua_pushcfunction(state, luaopen_socket_core);
    lua_pushstring(state, "socket");
    lua_call(state, 1, 1);
    lua_getglobal(state, "package");
    lua_getfield(state, -1, "loaded");
    lua_pushvalue(state, -3);
    lua_setfield(state, -2, "socket");
    lua_pop(state, 2);
    lua_setglobal(state, "socket");
}

} // namespace

lua_State *CreateInterpreter()
{
    lua_State *state = luaL_newstate();
    if (state == nullptr) {
        std::cerr << "ERROR: can not initialize LUA!" << std::endl;
        return nullptr;
    }
    lua_gc(state, LUA_GCSTOP, 0);
    luaL_openlibs(state);
    OpenSocketCore(state);
    InstallConsoleIo(state);
    lua_gc(state, LUA_GCRESTART, 0);
    return state;
}

int RunChunk(lua_State *state, const char *text, lua_CFunction messageHandler)
{
    const int base = lua_gettop(state);
    if (messageHandler != nullptr)
        lua_pushcfunction(state, messageHandler);
    int status = luaL_loadstring(state, text);
    if (status == 0)
        status = lua_pcall(state, 0, 0, messageHandler != nullptr ? base + 1 : 0);
    if (status == 0) {
        lua_settop(state, base);
        return 0;
    }
    // What filled the memory is garbage now that the chunk has ended; until it is
    // collected, every allocation of the process (the message below, the console's
    // text, the GUI) would fail too.
    if (status == LUA_ERRMEM)
        lua_gc(state, LUA_GCCOLLECT, 0);
    if (lua_isstring(state, -1))
        std::cerr << "ERROR: " << lua_tostring(state, -1) << std::endl;
    else
        std::cerr << "ERROR: unknown" << std::endl;
    // A write that failed for want of memory leaves the stream bad; later messages
    // must still get through.
    std::cerr.clear();
    lua_settop(state, base);
    return 1;
}

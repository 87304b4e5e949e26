#pragma once

#include <lua.h>

class InterfaceGUI;

// Every interpreter thread state, coroutines included, carries the InterfaceGUI of
// the script thread that owns the interpreter; a coroutine inherits its creator's.
// Reading it is one field access: no registry lookup on the library's hot paths.

inline InterfaceGUI *GetHost(lua_State *state)
{
    return lua_gethost(state);
}

inline void SetHost(lua_State *state, InterfaceGUI *host)
{
    lua_sethost(state, host);
}

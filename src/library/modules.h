#pragma once

struct lua_State;

// Installs the library's module objects as globals of the given interpreter state.
void RegisterModules(lua_State *state);

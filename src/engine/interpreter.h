#pragma once

#include <lua.h>

// A fresh interpreter with the standard libraries and the LuaSocket core opened,
// or null (after writing "ERROR: can not initialize LUA!" to std::cerr).
lua_State *CreateInterpreter();

// Runs a zero-terminated source text as one chunk named by the text itself.
// Returns 0 on success; on failure writes "ERROR: " and the message to std::cerr and
// returns 1. Called on the script thread. A message handler, when given, runs at the
// point of an error that nothing inside the chunk catches, with the stack intact.
int RunChunk(lua_State *state, const char *text, lua_CFunction messageHandler = nullptr);

#pragma once

struct lua_State;

// Points the interpreter's standard output functions at the process's buffered
// standard output stream, whose buffer the main window routes into the console.
void InstallConsoleIo(lua_State *state);

#pragma once

#include <lua.h>

#include <optional>
#include <string>

// os.exit as scripts get it. The script runs inside the window's process (or the
// runner's), beside a GUI thread and its views: the C library's exit would tear
// those down under the running threads. Here os.exit ends the run instead, as a stop
// does, however many pcalls and coroutines lie between, and leaves the request for
// the host to act on: the window reports it, the runner exits with its status.
struct ScriptExit
{
    // The argument as the script wrote it ("0", "true", "" for none), for messages.
    std::string argument;
    // The process exit status it stands for: true and none 0, false 1, a number
    // taken modulo 256 as the system would.
    int status = 0;
};

// Replaces os.exit in a fresh interpreter.
void InstallScriptExit(lua_State *state);
// Whether the running chunk was ended by os.exit.
bool IsScriptExitRequested(lua_State *state);
// The request of the run that just ended, if any; forgets it.
std::optional<ScriptExit> TakeScriptExit(lua_State *state);

#pragma once

#include <string>

struct lua_State;

// Where `require` looks for a script's modules, and what it remembers of them.
//
// A script's modules live beside it: each run of a script puts the script's folder
// first on package.path and package.cpath. The interpreter state outlives the run,
// so a module read by one run would be handed to the next from package.loaded even
// after its file changed; every module loaded from a file is forgotten at the start
// of the next script's run. The standard libraries, socket and whatever a script
// stores in package.loaded by hand stay. Script thread (or any thread while no
// script runs).

// Makes the file searchers of package.loaders note the modules they find; once for
// each new state, after its libraries are open.
void InstallModuleSearch(lua_State *state);

// At the start of a script's run: forgets the modules loaded from files, and puts
// `folder` (local 8-bit bytes; empty for a script that has no file) first on the
// search paths in place of the folder the last run put there. Returns false, with
// the message on the stack, when memory runs out.
bool PrepareModuleSearch(lua_State *state, const std::string &folder);

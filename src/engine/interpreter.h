#pragma once

#include <lua.h>

#include <string>
#include <vector>

class MemoryBudget;

// A command line as the stand-alone interpreter hands it to its script: every word,
// the program's name first, and the place of the word that names the script. The
// script sees them as the global `arg` (the script's name at 0, the words after it at
// 1, 2, ..., the program and its options at negative indices), and the words after
// the script as the main chunk's `...`.
struct ScriptCommandLine
{
    std::vector<std::string> words;
    int script = -1; // no command line: no `arg`, no values

    bool IsGiven() const { return script >= 0 && script < int(words.size()); }
};

// A fresh interpreter with the standard libraries and the LuaSocket core opened,
// or null (after writing "ERROR: can not initialize LUA!" to std::cerr). With a
// budget, the interpreter allocates through it and fails at its limit; the budget
// must outlive the state.
lua_State *CreateInterpreter(MemoryBudget *budget = nullptr);

// Runs a zero-terminated source text as one chunk named by the text itself.
// Returns 0 on success; on failure writes "ERROR: " and the message to std::cerr and
// returns 1. Called on the script thread. A message handler, when given, runs at the
// point of an error that nothing inside the chunk catches, with the stack intact. A
// chunk ended by os.exit returns 1 without a message (see scriptexit.h).
// When `failure` is given, the reported message (without "ERROR: ") goes there too.
// With a command line, the chunk gets `arg` and its arguments from it.
int RunChunk(lua_State *state, const char *text, lua_CFunction messageHandler = nullptr,
             std::string *failure = nullptr, const ScriptCommandLine &commandLine = {});

// Runs one line typed on the console. A line that reads as an expression list
// (`6*7`, `x, y`) is run as `return <line>` and its values are printed as
// PrintConsoleValues prints them; any other line runs as a statement. A leading `=`
// always means an expression, as in the stand-alone interpreter. The chunk name is the
// typed line, so error locations quote what the user typed. Reports and returns as
// RunChunk.
int RunConsoleLine(lua_State *state, const char *line, lua_CFunction messageHandler = nullptr,
                   std::string *failure = nullptr);

// The compiling half of RunConsoleLine: pushes the line's function and returns 0, or
// pushes the error message and returns the load's status. `statement`, when given,
// tells whether the line runs as a statement rather than as an expression list.
int LoadConsoleLine(lua_State *state, const char *line, bool *statement = nullptr);

// Prints the values above `top` as the console shows results: through the global
// print, with a table as its preview (tablepreview.h) instead of its address, since
// the address says nothing at a prompt. `print` itself is left as it is. Calls in
// protected mode with the message handler at `handler` (0 for none); returns the
// call's status. The values are taken off the stack.
int PrintConsoleValues(lua_State *state, int top, int handler);

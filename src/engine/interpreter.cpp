#include "interpreter.h"

#include "abortflag.h"
#include "consoleio.h"
#include "memorybudget.h"
#include "modulesearch.h"
#include "scriptexit.h"
#include "tablepreview.h"

#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
#include <luasocket.h>

#include <cstring>
#include <iostream>
#include <string>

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

// The stop of a state that no script thread drives; LuaThread installs its own, which
// serves the debugger as well.
void AbortHook(lua_State *state, lua_Debug *record)
{
    if (record->event == LUA_HOOKCOUNT)
        ServeAbortCount(state);
}

// An error outside any protected call, reported as the library's own state reports it.
int ReportPanic(lua_State *state)
{
    const char *message = lua_tostring(state, -1);
    std::cerr << "PANIC: unprotected error in call to Lua API " << (message != nullptr ? message : "") << std::endl;
    return 0;
}

// A stop requested before the chunk starts reaches it at its first instruction.
void ArmPendingAbort(lua_State *state)
{
    if (IsAbortRequested())
        lua_armabort(state);
}

} // namespace

lua_State *CreateInterpreter(MemoryBudget *budget)
{
    lua_State *state = budget != nullptr ? lua_newstate(&MemoryBudget::Allocate, budget) : luaL_newstate();
    if (state == nullptr) {
        std::cerr << "ERROR: can not initialize LUA!" << std::endl;
        return nullptr;
    }
    lua_atpanic(state, &ReportPanic);
    lua_gc(state, LUA_GCSTOP, 0);
    luaL_openlibs(state);
    OpenSocketCore(state);
    InstallModuleSearch(state);
    InstallConsoleIo(state);
    InstallScriptExit(state);
    lua_setaborthook(state, &AbortHook);
    lua_setabortcheck(state, &CheckQueryDeadline);
    lua_gc(state, LUA_GCRESTART, 0);
    return state;
}

namespace {

// Unprotected, so nothing it does may fail: a collection that shrinks the string
// table allocates the smaller one first.
void CollectAtTheLimit(lua_State *state)
{
    void *budget = nullptr;
    if (lua_getallocf(state, &budget) != &MemoryBudget::Allocate) {
        lua_gc(state, LUA_GCCOLLECT, 0);
        return;
    }
    const MemoryBudget::Lifted lifted(*static_cast<MemoryBudget *>(budget));
    lua_gc(state, LUA_GCCOLLECT, 0);
}

// Writes the failure of a chunk to the standard error stream and leaves the stack as
// it was at `base`; returns RunChunk's failure value.
int ReportFailure(lua_State *state, int status, int base, std::string *failure)
{
    // Not a failure to report: the host says how the script ended.
    if (IsScriptExitRequested(state)) {
        lua_settop(state, base);
        return 1;
    }
    // What filled the memory is garbage now that the chunk has ended; until it is
    // collected, every allocation of the process (the message below, the console's
    // text, the GUI) would fail too.
    if (status == LUA_ERRMEM)
        CollectAtTheLimit(state);
    // Up to a NUL, as the stream writes it.
    const char *text = lua_isstring(state, -1) ? lua_tostring(state, -1) : nullptr;
    const std::string message = text != nullptr ? std::string(text) : std::string("unknown");
    std::cerr << "ERROR: " << message << std::endl;
    if (failure != nullptr)
        *failure = message;
    // A write that failed for want of memory leaves the stream bad; later messages
    // must still get through.
    std::cerr.clear();
    lua_settop(state, base);
    return 1;
}

// Pushes the message handler, if any, and returns its stack index for lua_pcall.
int PushHandler(lua_State *state, lua_CFunction messageHandler)
{
    if (messageHandler == nullptr)
        return 0;
    lua_pushcfunction(state, messageHandler);
    return lua_gettop(state);
}

// Calls the global print with its arguments, each table replaced by its preview.
int PrintResults(lua_State *state)
{
    const int count = lua_gettop(state);
    for (int i = 1; i <= count; ++i) {
        if (lua_type(state, i) != LUA_TTABLE)
            continue;
        const QByteArray preview = TablePreview(state, i).toUtf8();
        lua_pushlstring(state, preview.constData(), static_cast<size_t>(preview.size()));
        lua_replace(state, i);
    }
    lua_getglobal(state, "print");
    lua_insert(state, 1);
    lua_call(state, count, 0);
    return 0;
}

// Calls the chunk below it with the command line's words after the script, once `arg`
// holds them all; inside the protected call, since making them may fail for memory.
int CallWithCommandLine(lua_State *state)
{
    const auto &commandLine = *static_cast<const ScriptCommandLine *>(lua_touserdata(state, 2));
    lua_settop(state, 1);
    const int count = int(commandLine.words.size());
    const int arguments = count - commandLine.script - 1;
    luaL_checkstack(state, arguments + 2, "too many arguments to script");
    lua_createtable(state, arguments, commandLine.script + 1);
    for (int i = 0; i < count; ++i) {
        const std::string &word = commandLine.words[std::size_t(i)];
        lua_pushlstring(state, word.data(), word.size());
        lua_rawseti(state, -2, i - commandLine.script);
    }
    lua_setglobal(state, "arg");
    for (int i = commandLine.script + 1; i < count; ++i) {
        const std::string &word = commandLine.words[std::size_t(i)];
        lua_pushlstring(state, word.data(), word.size());
    }
    lua_call(state, arguments, 0);
    return 0;
}

// Calls the chunk on top of the stack, as a script of the command line when one is given.
int CallChunk(lua_State *state, int handler, const ScriptCommandLine &commandLine)
{
    if (!commandLine.IsGiven())
        return lua_pcall(state, 0, 0, handler);
    lua_pushcfunction(state, CallWithCommandLine);
    lua_insert(state, -2);
    lua_pushlightuserdata(state, const_cast<ScriptCommandLine *>(&commandLine));
    return lua_pcall(state, 2, 0, handler);
}

} // namespace

int RunChunk(lua_State *state, const char *text, lua_CFunction messageHandler, std::string *failure,
             const ScriptCommandLine &commandLine)
{
    const int base = lua_gettop(state);
    const int handler = PushHandler(state, messageHandler);
    ArmPendingAbort(state);
    int status = luaL_loadstring(state, text);
    if (status == 0)
        status = CallChunk(state, handler, commandLine);
    if (status != 0)
        return ReportFailure(state, status, base, failure);
    lua_settop(state, base);
    return 0;
}

int LoadConsoleLine(lua_State *state, const char *line, bool *statement)
{
    const bool expressionOnly = line[0] == '=';
    const char *typed = expressionOnly ? line + 1 : line;
    const std::string expression = std::string("return ") + typed;
    // A name starting with = or @ would be taken for a chunk identifier or a file.
    const std::string name = (typed[0] == '=' || typed[0] == '@') ? expression : std::string(typed);
    int status = luaL_loadbuffer(state, expression.data(), expression.size(), name.c_str());
    if (statement != nullptr)
        *statement = status != 0 && !expressionOnly;
    if (status == 0) {
        // The same values without a tail call, which would drop the line's own level
        // from the stack: error("...", 2) in a function it calls must name the line.
        // Only what reads as an expression list gets here, so the wrapping changes
        // nothing else. The parenthesis closes on the line itself, where the code that
        // indexes or adds is placed and its errors name line 1; on a line of its own
        // only when the line ends in a comment.
        const std::string kept = std::string("return (function(...) return ... end)(") + typed;
        lua_pop(state, 1);
        status = luaL_loadbuffer(state, (kept + ")").data(), kept.size() + 1, name.c_str());
        if (status != 0) {
            lua_pop(state, 1);
            status = luaL_loadbuffer(state, (kept + "\n)").data(), kept.size() + 2, name.c_str());
        }
    } else if (!expressionOnly) {
        lua_pop(state, 1);
        status = luaL_loadbuffer(state, line, std::strlen(line), name.c_str());
    }
    return status;
}

int PrintConsoleValues(lua_State *state, int top, int handler)
{
    const int count = lua_gettop(state) - top;
    if (count == 0)
        return 0;
    lua_pushcfunction(state, &PrintResults);
    lua_insert(state, top + 1);
    return lua_pcall(state, count, 0, handler);
}

int RunConsoleLine(lua_State *state, const char *line, lua_CFunction messageHandler, std::string *failure)
{
    const int base = lua_gettop(state);
    const int handler = PushHandler(state, messageHandler);
    ArmPendingAbort(state);
    int status = LoadConsoleLine(state, line);
    const int top = lua_gettop(state) - 1;
    if (status == 0)
        status = lua_pcall(state, 0, LUA_MULTRET, handler);
    if (status == 0)
        status = PrintConsoleValues(state, top, handler);
    if (status != 0)
        return ReportFailure(state, status, base, failure);
    lua_settop(state, base);
    return 0;
}

#include "consoleio.h"

#include "abortflag.h"

#include "hostpointer.h"
#include "interfacegui.h"

#include <lauxlib.h>
#include <lua.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>

// print and the io library's standard files are the console: what a script writes to
// standard output goes to std::cout (whose buffer the main window routes to the
// console) and what it reads from standard input comes from the host's console input
// queue. The io functions are wrapped after the library is opened: a wrapper serves
// the standard file itself and hands every other file to the published function,
// which it keeps as an upvalue. The published function runs in the wrapper's own call
// frame, with the io library's environment, so that its errors name the function and
// the script line exactly as they would without the wrapper.

namespace {

constexpr int ConsoleChunkSize = 512;
const char *const FileHandleType = "FILE*";

bool IsStandardFile(lua_State *L, int index, FILE *standardFile)
{
    auto *file = static_cast<FILE **>(luaL_checkudata(L, index, FileHandleType));
    // The debug library can hand the metatable to a smaller userdata; anything that
    // is not a standard file goes on to the io library, which refuses such a block.
    return lua_objlen(L, index) >= sizeof(FILE *) && *file == standardFile;
}

// The io library's current default file, as io.input() / io.output() return it.
bool DefaultFileIs(lua_State *L, int selectorUpvalue, FILE *standardFile)
{
    lua_pushvalue(L, lua_upvalueindex(selectorUpvalue));
    lua_call(L, 0, 1);
    const bool same = IsStandardFile(L, -1, standardFile);
    lua_pop(L, 1);
    return same;
}

int CallOriginal(lua_State *L)
{
    return lua_tocfunction(L, lua_upvalueindex(1))(L);
}

// ---- standard output ----

int WriteToConsole(lua_State *L, int first)
{
    const int last = lua_gettop(L);
    for (int arg = first; arg <= last; ++arg) {
        if (lua_type(L, arg) == LUA_TNUMBER) {
            char number[LUAI_MAXNUMBER2STR];
            const int length = std::snprintf(number, sizeof number, LUA_NUMBER_FMT,
                                             static_cast<double>(lua_tonumber(L, arg)));
            std::cout.write(number, length);
        } else {
            size_t length = 0;
            const char *text = luaL_checklstring(L, arg, &length);
            std::cout.write(text, static_cast<std::streamsize>(length));
        }
    }
    std::cout.flush();
    lua_pushboolean(L, 1);
    return 1;
}

int Print(lua_State *L)
{
    const int count = lua_gettop(L);
    lua_getglobal(L, "tostring");
    for (int i = 1; i <= count; ++i) {
        lua_pushvalue(L, -1);
        lua_pushvalue(L, i);
        lua_call(L, 1, 1);
        size_t length = 0;
        const char *text = lua_tolstring(L, -1, &length);
        if (text == nullptr)
            return luaL_error(L, "'tostring' must return a string to 'print'");
        if (i > 1)
            std::cout.put('\t');
        std::cout.write(text, static_cast<std::streamsize>(length));
        lua_pop(L, 1);
    }
    std::cout.put('\n');
    std::cout.flush();
    return 0;
}

// upvalues: published io.write, io.output
int IoWrite(lua_State *L)
{
    if (DefaultFileIs(L, 2, stdout))
        return WriteToConsole(L, 1);
    return CallOriginal(L);
}

// upvalue: published file:write
int FileWrite(lua_State *L)
{
    if (IsStandardFile(L, 1, stdout))
        return WriteToConsole(L, 2);
    return CallOriginal(L);
}

// ---- standard input ----

InterfaceGUI *ConsoleOf(lua_State *L)
{
    return GetHost(L);
}

// The length of the text ConsoleReadLine stored into a chunk that was filled with
// non-zero bytes before: its terminator is the last zero byte, whatever NUL bytes the
// text itself holds.
size_t StoredLength(const char *chunk, size_t size)
{
    size_t end = size;
    while (end > 0 && chunk[end - 1] != '\0')
        --end;
    return end > 0 ? end - 1 : 0;
}

// Reads up to the next line feed, in chunks, so a line may be of any length. Input
// bytes pass unchanged, NUL included.
bool ReadConsoleLine(lua_State *L, InterfaceGUI *console)
{
    luaL_Buffer line;
    luaL_buffinit(L, &line);
    bool readAny = false;
    char chunk[ConsoleChunkSize];
    while (console != nullptr) {
        std::memset(chunk, 0xff, sizeof chunk);
        if (!console->ConsoleReadLine(chunk, ConsoleChunkSize))
            break;
        readAny = true;
        const size_t length = StoredLength(chunk, sizeof chunk);
        const bool complete = length > 0 && chunk[length - 1] == '\n';
        luaL_addlstring(&line, chunk, complete ? length - 1 : length);
        if (complete)
            break;
    }
    luaL_pushresult(&line);
    return readAny;
}

// Reads count bytes, or all that comes until the input ends when count is unbounded.
bool ReadConsoleBytes(lua_State *L, InterfaceGUI *console, size_t count)
{
    luaL_Buffer bytes;
    luaL_buffinit(L, &bytes);
    size_t total = 0;
    char chunk[ConsoleChunkSize];
    while (console != nullptr && total < count) {
        const int wanted = static_cast<int>(std::min<size_t>(ConsoleChunkSize, count - total));
        const int got = console->ConsoleRead(chunk, wanted);
        luaL_addlstring(&bytes, chunk, static_cast<size_t>(got));
        total += static_cast<size_t>(got);
        if (got < wanted)
            break;
    }
    luaL_pushresult(&bytes);
    return total > 0;
}

bool ReadConsoleNumber(lua_State *L, InterfaceGUI *console)
{
    double value = 0;
    if (console == nullptr || !console->ConsoleReadNumber(&value)) {
        lua_pushnil(L);
        return false;
    }
    lua_pushnumber(L, static_cast<lua_Number>(value));
    return true;
}

bool TestConsoleInput(lua_State *L, InterfaceGUI *console)
{
    if (console == nullptr || !console->ConsoleHasInput()) {
        lua_pushnil(L);
        return false;
    }
    lua_pushliteral(L, "");
    return true;
}

bool ReadConsoleFormat(lua_State *L, InterfaceGUI *console, int arg)
{
    if (lua_type(L, arg) == LUA_TNUMBER) {
        const auto count = static_cast<size_t>(lua_tointeger(L, arg));
        return count == 0 ? TestConsoleInput(L, console) : ReadConsoleBytes(L, console, count);
    }
    const char *format = lua_tostring(L, arg);
    luaL_argcheck(L, format != nullptr && format[0] == '*', arg, "invalid option");
    switch (format[1]) {
    case 'n':
        return ReadConsoleNumber(L, console);
    case 'l':
        return ReadConsoleLine(L, console);
    case 'a':
        ReadConsoleBytes(L, console, ~static_cast<size_t>(0));
        return true; // like a file's end, an empty text is a result
    default:
        return luaL_argerror(L, arg, "invalid format") != 0;
    }
}

// The published read's rules: one result per format, stopping at the first failure,
// whose result becomes nil.
int ReadFromConsole(lua_State *L, int first)
{
    InterfaceGUI *console = ConsoleOf(L);
    const int formats = lua_gettop(L) - first + 1;
    int results = 1;
    bool success = true;
    if (formats <= 0) {
        success = ReadConsoleLine(L, console);
    } else {
        luaL_checkstack(L, formats + LUA_MINSTACK, "too many arguments");
        for (results = 0; results < formats && success; ++results)
            success = ReadConsoleFormat(L, console, first + results);
    }
    // A read cut short by a stop ends the script here, at the reading line.
    RaiseAbortIfRequested(L);
    if (!success) {
        lua_pop(L, 1);
        lua_pushnil(L);
    }
    return results;
}

int ConsoleLinesStep(lua_State *L)
{
    const bool read = ReadConsoleLine(L, ConsoleOf(L));
    RaiseAbortIfRequested(L);
    if (!read) {
        lua_pop(L, 1);
        lua_pushnil(L);
    }
    return 1;
}

// upvalues: published io.read, io.input
int IoRead(lua_State *L)
{
    if (DefaultFileIs(L, 2, stdin))
        return ReadFromConsole(L, 1);
    return CallOriginal(L);
}

// upvalue: published file:read
int FileRead(lua_State *L)
{
    if (IsStandardFile(L, 1, stdin))
        return ReadFromConsole(L, 2);
    return CallOriginal(L);
}

// upvalues: published io.lines, io.input
int IoLines(lua_State *L)
{
    if (lua_isnoneornil(L, 1) && DefaultFileIs(L, 2, stdin)) {
        lua_pushcfunction(L, ConsoleLinesStep);
        return 1;
    }
    return CallOriginal(L);
}

// upvalue: published file:lines
int FileLines(lua_State *L)
{
    if (IsStandardFile(L, 1, stdin)) {
        lua_pushcfunction(L, ConsoleLinesStep);
        return 1;
    }
    return CallOriginal(L);
}

// Replaces table[name] by wrapper, with the published function as upvalue 1 and the
// optional io selector (io.input or io.output) as upvalue 2. The wrapper takes the
// published function's environment, where the io library keeps its default files.
void Wrap(lua_State *L, int table, const char *name, lua_CFunction wrapper,
          const char *selector = nullptr)
{
    lua_getfield(L, table, name);
    lua_getfenv(L, -1);
    lua_insert(L, -2);
    int upvalues = 1;
    if (selector != nullptr) {
        lua_getfield(L, LUA_GLOBALSINDEX, "io");
        lua_getfield(L, -1, selector);
        lua_remove(L, -2);
        ++upvalues;
    }
    lua_pushcclosure(L, wrapper, upvalues);
    lua_insert(L, -2);
    lua_setfenv(L, -2);
    lua_setfield(L, table, name);
}

} // namespace

void InstallConsoleIo(lua_State *state)
{
    lua_register(state, "print", Print);

    lua_getglobal(state, "io");
    const int io = lua_gettop(state);
    Wrap(state, io, "write", IoWrite, "output");
    Wrap(state, io, "read", IoRead, "input");
    Wrap(state, io, "lines", IoLines, "input");

    luaL_getmetatable(state, FileHandleType);
    const int fileMethods = lua_gettop(state);
    Wrap(state, fileMethods, "write", FileWrite);
    Wrap(state, fileMethods, "read", FileRead);
    Wrap(state, fileMethods, "lines", FileLines);
    lua_pop(state, 2);
}

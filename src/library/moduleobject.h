#pragma once

#include <QString>

#include <exception>

struct lua_State;
typedef int (*lua_CFunction)(lua_State *L);

// One library function of a module; a list ends with an entry whose name is null.
struct FunctionListEntry
{
    const char *name;
    lua_CFunction function;
};

// One property of a module: a null getter makes it write-only, a null setter
// read-only. A list ends with an entry whose name is null.
struct PropertyListEntry
{
    const char *name;
    lua_CFunction getter;
    lua_CFunction setter;
};

// Turns the empty table on top of the stack into the module object `name` and
// stores it as that global (pops the table).
void CreateModuleObject(lua_State *L, const char *name, const FunctionListEntry *functions,
                        const PropertyListEntry *properties);

// Finds the property named by the key at tablePosition + 1 of the module table at
// tablePosition; null when the table carries no property list (a "prop_list" that
// is not one of the lists given to CreateModuleObject counts as none). Raises the
// "no property or function" error when the key names nothing.
const PropertyListEntry *FindProperty(lua_State *L, int tablePosition);

int ModuleIndexHandler(lua_State *L);
int ModuleNewIndexHandler(lua_State *L);
int ModuleToStringHandler(lua_State *L);

// Raises a Lua error whose message is the location of the calling Lua line followed
// by the printf-style formatted text. Never returns.
[[noreturn]] void LibraryError(lua_State *L, const char *format, ...)
    __attribute__((format(printf, 2, 3)));

// Pushes a new table with room for `entries` array values. When that room cannot be
// had it raises "can not allocate memory (%lld bytes)" at once, before any work.
void PushArrayTable(lua_State *L, long long entries);

// Wraps a library function that uses C++ containers: a failed allocation (or any
// other C++ exception) becomes a Lua error instead of crossing the interpreter.
// Lua's own errors pass through untouched.
void RaiseForException(lua_State *L, const std::exception &failure);

template <lua_CFunction Function>
int Guarded(lua_State *L)
{
    try {
        return Function(L);
    } catch (const std::exception &failure) {
        RaiseForException(L, failure);
    }
    return 0;
}

// The string field `field` of the table argument at `position`, as ScriptText.
QString GetStringField(lua_State *L, int position, const char *field);

// The text of a Lua string up to its first zero byte: UTF-8 when it is valid UTF-8,
// one byte per character otherwise.
QString ScriptText(const char *text);

// A file name given by a script, read as the io library's file functions read one,
// so that a name names the same file there and here.
QString ScriptFileName(const char *name);

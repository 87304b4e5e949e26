#include "moduleobject.h"

#include <abortflag.h>
#include <bytetext.h>

#include <QFile>

#include <lauxlib.h>
#include <lua.h>

#include <algorithm>
#include <cstdarg>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace {

// The property lists that module objects were built with. A script can put any
// light userdata into a metatable's "prop_list" (the function list of another
// module, say); only these addresses are ever read as property lists.
std::mutex knownListsLock;
std::vector<const PropertyListEntry *> knownPropertyLists;

void RememberPropertyList(const PropertyListEntry *list)
{
    const std::lock_guard<std::mutex> guard(knownListsLock);
    if (std::find(knownPropertyLists.begin(), knownPropertyLists.end(), list) == knownPropertyLists.end())
        knownPropertyLists.push_back(list);
}

bool IsKnownPropertyList(const void *address)
{
    const std::lock_guard<std::mutex> guard(knownListsLock);
    return std::find(knownPropertyLists.begin(), knownPropertyLists.end(), address) != knownPropertyLists.end();
}

// Room for every message the library words itself; only keys of unusual length
// outgrow it, and those are formatted into a buffer of their own size.
char messageBuffer[2048];

} // namespace

void CreateModuleObject(lua_State *L, const char *name, const FunctionListEntry *functions,
                        const PropertyListEntry *properties)
{
    for (const FunctionListEntry *entry = functions; entry->name != nullptr; ++entry) {
        lua_pushcfunction(L, entry->function);
        lua_setfield(L, -2, entry->name);
    }
    lua_createtable(L, 0, 6);
    lua_pushcfunction(L, ModuleIndexHandler);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, ModuleNewIndexHandler);
    lua_setfield(L, -2, "__newindex");
    lua_pushcfunction(L, ModuleToStringHandler);
    lua_setfield(L, -2, "__tostring");
    lua_pushstring(L, name);
    lua_setfield(L, -2, "table_name");
    RememberPropertyList(properties);
    lua_pushlightuserdata(L, const_cast<PropertyListEntry *>(properties));
    lua_setfield(L, -2, "prop_list");
    lua_pushlightuserdata(L, const_cast<FunctionListEntry *>(functions));
    lua_setfield(L, -2, "func_list");
    lua_setmetatable(L, -2);
    lua_setglobal(L, name);
}

const PropertyListEntry *FindProperty(lua_State *L, int tablePosition)
{
    if (!lua_getmetatable(L, tablePosition))
        return nullptr;
    lua_pushstring(L, "prop_list");
    lua_rawget(L, -2);
    const void *address = lua_islightuserdata(L, -1) ? lua_touserdata(L, -1) : nullptr;
    const auto *list = address != nullptr && IsKnownPropertyList(address)
        ? static_cast<const PropertyListEntry *>(address)
        : nullptr;
    lua_pop(L, 2);
    if (list == nullptr)
        return nullptr;

    const int keyPosition = tablePosition + 1;
    const int keyType = lua_type(L, keyPosition);
    if (keyType != LUA_TSTRING && keyType != LUA_TNUMBER) {
        // Tables, booleans and functions have no text to look a property up by.
        LibraryError(L, "Table has no property or function for a key of type %s.",
                     lua_typename(L, keyType));
    }
    // Converted on a copy: the getter and setter still see the key as it was given.
    lua_pushvalue(L, keyPosition);
    size_t length = 0;
    const char *key = lua_tolstring(L, -1, &length);
    for (const PropertyListEntry *entry = list; entry->name != nullptr; ++entry) {
        if (std::strlen(entry->name) == length && std::memcmp(entry->name, key, length) == 0) {
            lua_pop(L, 1);
            return entry;
        }
    }
    LibraryError(L, "Table has no property or function \"%s\".", key);
}

int ModuleIndexHandler(lua_State *L)
{
    const PropertyListEntry *entry = FindProperty(L, 1);
    if (entry == nullptr) {
        lua_pushnil(L);
        return 1;
    }
    if (entry->getter == nullptr)
        LibraryError(L, "Can not read table property %s because it is write only!", entry->name);
    lua_settop(L, 2);
    entry->getter(L);
    return 1;
}

int ModuleNewIndexHandler(lua_State *L)
{
    const PropertyListEntry *entry = FindProperty(L, 1);
    if (entry == nullptr)
        return 0;
    if (entry->setter == nullptr)
        LibraryError(L, "Can not write table property %s because it is read only!", entry->name);
    lua_settop(L, 3);
    entry->setter(L);
    return 0;
}

int ModuleToStringHandler(lua_State *L)
{
    if (lua_getmetatable(L, 1)) {
        lua_pushstring(L, "table_name");
        lua_rawget(L, -2);
        if (lua_isstring(L, -1))
            return 1;
    }
    // Called by hand on something that is not a module object.
    lua_pushfstring(L, "%s: %p", luaL_typename(L, 1), lua_topointer(L, 1));
    return 1;
}

void LibraryError(lua_State *L, const char *format, ...)
{
    luaL_where(L, 1);

    va_list arguments;
    va_start(arguments, format);
    va_list retry;
    va_copy(retry, arguments);
    const int needed = std::vsnprintf(messageBuffer, sizeof messageBuffer, format, arguments);
    va_end(arguments);
    if (needed < 0) {
        va_end(retry);
        lua_pushstring(L, format);
    } else if (static_cast<size_t>(needed) < sizeof messageBuffer) {
        va_end(retry);
        lua_pushlstring(L, messageBuffer, static_cast<size_t>(needed));
    } else {
        std::vector<char> large;
        try {
            large.resize(static_cast<size_t>(needed) + 1);
        } catch (const std::bad_alloc &) {
            // No room for the whole text: the message is cut to the buffer.
            va_end(retry);
            lua_pushstring(L, messageBuffer);
            lua_concat(L, 2);
            lua_error(L);
        }
        std::vsnprintf(large.data(), large.size(), format, retry);
        va_end(retry);
        lua_pushlstring(L, large.data(), static_cast<size_t>(needed));
    }
    lua_concat(L, 2);
    lua_error(L);
    std::abort(); // not reached: lua_error throws
}

namespace {

// One array slot of a table: a value and its type tag.
constexpr long long arraySlotBytes = 16;
// The interpreter's largest array part (2^26 slots, 1 GiB). A result beyond it would
// spill into the hash part at several times the cost; such results are refused
// rather than left to exhaust the machine's memory.
constexpr long long maxArrayEntries = 1LL << 26;

int CreateArrayTable(lua_State *L)
{
    lua_createtable(L, static_cast<int>(lua_tointeger(L, 1)), 0);
    return 1;
}

} // namespace

void PushArrayTable(lua_State *L, long long entries)
{
    if (entries > maxArrayEntries)
        LibraryError(L, "can not allocate memory (%lld bytes)", entries * arraySlotBytes);
    // In a protected call, so that a failed allocation becomes our message instead of
    // the interpreter's bare one.
    lua_pushcfunction(L, CreateArrayTable);
    lua_pushinteger(L, static_cast<lua_Integer>(entries < 0 ? 0 : entries));
    if (lua_pcall(L, 1, 1, 0) != 0) {
        lua_pop(L, 1);
        LibraryError(L, "can not allocate memory (%lld bytes)", entries * arraySlotBytes);
    }
}

void RaiseForException(lua_State *L, const std::exception &failure)
{
    if (dynamic_cast<const std::bad_alloc *>(&failure) != nullptr)
        LibraryError(L, "not enough memory");
    LibraryError(L, "%s", failure.what());
}

QString GetStringField(lua_State *L, int position, const char *field)
{
    if (position < 0)
        position = lua_gettop(L) + position + 1;
    luaL_checktype(L, position, LUA_TTABLE);
    lua_getfield(L, position, field);
    if (lua_type(L, -1) != LUA_TSTRING) {
        luaL_argerror(L, position,
                      lua_pushfstring(L, "string expected, got %s", luaL_typename(L, -1)));
    }
    QString text = ScriptText(lua_tostring(L, -1));
    lua_pop(L, 1);
    return text;
}

QString ScriptText(const char *text)
{
    return bytetext::FromBytes(text);
}

QString ScriptFileName(const char *name)
{
    return QFile::decodeName(name);
}

#include "modulesearch.h"

#include <lauxlib.h>
#include <lua.h>

#include <string>

namespace {

// Registry keys: the names the file searchers found since the last script's run
// began, and the prefixes that run put before the two search paths.
const char *const FileModulesKey = "orvelle.fileModules";
const char *const PathPrefixKey = "orvelle.pathPrefix";
const char *const CPathPrefixKey = "orvelle.cpathPrefix";

// Stands in for one of the file searchers of package.loaders (upvalue 1): a loader
// it finds came from a file, so its name is noted.
int NotingSearcher(lua_State *state)
{
    const int arguments = lua_gettop(state);
    luaL_checkstack(state, arguments + 1, nullptr);
    lua_pushvalue(state, lua_upvalueindex(1));
    for (int i = 1; i <= arguments; ++i)
        lua_pushvalue(state, i);
    lua_call(state, arguments, 1);
    if (lua_isfunction(state, -1) && lua_type(state, 1) == LUA_TSTRING) {
        lua_getfield(state, LUA_REGISTRYINDEX, FileModulesKey);
        if (lua_istable(state, -1)) {
            lua_pushvalue(state, 1);
            lua_pushboolean(state, 1);
            lua_rawset(state, -3);
        }
        lua_pop(state, 1);
    }
    return 1;
}

int WrapSearchers(lua_State *state)
{
    lua_newtable(state);
    lua_setfield(state, LUA_REGISTRYINDEX, FileModulesKey);
    lua_getfield(state, LUA_REGISTRYINDEX, "_LOADED");
    lua_getfield(state, -1, "package");
    if (!lua_istable(state, -1))
        return 0;
    lua_getfield(state, -1, "loaders");
    if (!lua_istable(state, -1))
        return 0;
    // The first searcher serves package.preload, which holds no files.
    for (int i = 2; lua_rawgeti(state, -1, i), lua_isfunction(state, -1); ++i) {
        lua_pushcclosure(state, &NotingSearcher, 1);
        lua_rawseti(state, -2, i);
    }
    return 0;
}

void ForgetFileModules(lua_State *state, int loaded)
{
    lua_getfield(state, LUA_REGISTRYINDEX, FileModulesKey);
    if (!lua_istable(state, -1)) {
        lua_pop(state, 1);
        return;
    }
    for (lua_pushnil(state); lua_next(state, -2) != 0;) {
        lua_pop(state, 1);
        lua_pushvalue(state, -1);
        lua_pushnil(state);
        lua_rawset(state, loaded);
    }
    lua_pop(state, 1);
    lua_newtable(state);
    lua_setfield(state, LUA_REGISTRYINDEX, FileModulesKey);
}

// Puts `prefix` before the search path package[field] in place of the prefix stored
// under `key`, so that runs from different folders never pile their folders up and a
// path the script changed keeps its change.
void ReplacePathPrefix(lua_State *state, int package, const char *field, const char *key,
                       const std::string &prefix)
{
    lua_getfield(state, package, field);
    std::string path = lua_isstring(state, -1) ? lua_tostring(state, -1) : "";
    lua_pop(state, 1);
    lua_getfield(state, LUA_REGISTRYINDEX, key);
    const std::string old = lua_isstring(state, -1) ? lua_tostring(state, -1) : "";
    lua_pop(state, 1);
    if (!old.empty() && path.compare(0, old.size(), old) == 0)
        path.erase(0, old.size());
    path.insert(0, prefix);
    lua_pushlstring(state, path.data(), path.size());
    lua_setfield(state, package, field);
    lua_pushlstring(state, prefix.data(), prefix.size());
    lua_setfield(state, LUA_REGISTRYINDEX, key);
}

int Prepare(lua_State *state)
{
    const std::string &folder = *static_cast<const std::string *>(lua_touserdata(state, 1));
    lua_getfield(state, LUA_REGISTRYINDEX, "_LOADED");
    const int loaded = lua_gettop(state);
    ForgetFileModules(state, loaded);
    lua_getfield(state, loaded, "package");
    if (!lua_istable(state, -1))
        return 0;
    const int package = lua_gettop(state);
    const bool none = folder.empty();
    ReplacePathPrefix(state, package, "path", PathPrefixKey,
                      none ? std::string() : folder + "/?.lua;" + folder + "/?/init.lua;");
    ReplacePathPrefix(state, package, "cpath", CPathPrefixKey, none ? std::string() : folder + "/?.so;");
    return 0;
}

} // namespace

void InstallModuleSearch(lua_State *state)
{
    if (lua_cpcall(state, &WrapSearchers, nullptr) != 0)
        lua_pop(state, 1);
}

bool PrepareModuleSearch(lua_State *state, const std::string &folder)
{
    if (lua_cpcall(state, &Prepare, const_cast<std::string *>(&folder)) == 0)
        return true;
    lua_pop(state, 1);
    return false;
}

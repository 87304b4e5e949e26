#include "consoleio.h"

#include <lauxlib.h>
#include <lua.h>

#include <iostream>

namespace {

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

} // namespace

void InstallConsoleIo(lua_State *state)
{
    lua_register(state, "print", Print);
}

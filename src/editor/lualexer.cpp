#include "lualexer.h"

namespace {

// Keyword set 2 of the lexer is styled as BasicFunctions.
constexpr int BasicFunctionsSet = 2;

} // namespace

const char *LuaLexer::keywords(int set) const
{
    if (set == BasicFunctionsSet) {
        return "assert collectgarbage dofile error gcinfo getfenv getmetatable ipairs load "
               "loadfile loadstring module newproxy next pairs pcall print rawequal rawget "
               "rawset require select setfenv setmetatable tonumber tostring type unpack "
               "xpcall _G _VERSION "
               "coroutine debug io math os package string table "
               "sys bit dia tab gfx vgfx math_ex array crc string_ex";
    }
    return QsciLexerLua::keywords(set);
}

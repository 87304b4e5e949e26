#pragma once

#include <Qsci/qscilexerlua.h>

// The component's Lua lexer with the names it colours as basic functions brought up
// to Lua 5.1 (its own list misses print, type, tostring, assert and others) and the
// library's ten module tables added to them.
class LuaLexer : public QsciLexerLua
{
    Q_OBJECT

public:
    using QsciLexerLua::QsciLexerLua;

    const char *keywords(int set) const override;
};

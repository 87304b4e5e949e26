#pragma once

#include <QString>

#include <sstream>
#include <streambuf>

struct lua_State;

// A fresh interpreter with the library's modules, as the script thread builds it,
// plus `test_output()`, which returns and forgets what was written to std::cout.
class LuaRunner
{
public:
    LuaRunner();
    ~LuaRunner();
    LuaRunner(const LuaRunner &) = delete;
    LuaRunner &operator=(const LuaRunner &) = delete;

    // Runs `text` as one chunk named by the text itself, as scripts are run.
    // Returns the error message, or a null string on success.
    QString Run(const QByteArray &text);
    lua_State *State() const { return state; }

private:
    lua_State *state;
    std::ostringstream output;
    std::streambuf *previousOutput;
};


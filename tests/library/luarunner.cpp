/*
 * Gives tests an interpreter set up with the library's modules and catches everything written to
 * std::cout while the runner lives. Run loads and calls one chunk and returns its error text. The
 * registered `test_output` hands the caught text to the script and empties the buffer.
 */
#include "luarunner.h"

#include "abortflag.h"
#include "interpreter.h"
#include "modules.h"

#include <QFile>

#include <lauxlib.h>
#include <lua.h>

#include <iostream>

namespace {

// A registered C function gets only the lua_State, so this pointer is how TestOutput finds the
// buffer. It is set by the runner built last and cleared by its destructor.
std::ostringstream *capturedOutput = nullptr;

int TestOutput(lua_State *L)
{
    // Emptying the buffer after taking it means each call returns only what was printed since the
    // previous call.
    const std::string text = capturedOutput->str();
    capturedOutput->str(std::string());
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

} // namespace

// `output` is declared before `previousOutput`, so the buffer already exists when std::cout is
// pointed at it.
LuaRunner::LuaRunner()
    : state(CreateInterpreter())
    , previousOutput(std::cout.rdbuf(output.rdbuf()))
{
    capturedOutput = &output;
    RegisterModules(state);
    lua_register(state, "test_output", TestOutput);
}

LuaRunner::~LuaRunner()
{
    // std::cout goes back to its old buffer before the stream it used is destroyed.
    std::cout.rdbuf(previousOutput);
    capturedOutput = nullptr;
    lua_close(state);
}

QString LuaRunner::Run(const QByteArray &text)
{
    // Each run starts with no stop request pending, as on the script thread.
    ClearAbortRequest();
    // The chunk is named by its own text, so error messages begin with the code that failed.
    int status = luaL_loadbuffer(state, text.constData(), static_cast<size_t>(text.size()),
                                 text.constData());
    if (status == 0)
        status = lua_pcall(state, 0, 0, 0);
    if (status == 0)
        return QString();
    // On failure the error value is on top of the stack, and it is popped below.
    const char *message = lua_tostring(state, -1);
    QString result = message != nullptr ? QString::fromLatin1(message)
                                        : QStringLiteral("(error value that is not a string)");
    lua_pop(state, 1);
    return result;
}


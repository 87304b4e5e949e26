#include "frameexpression.h"

#include "bytetext.h"
#include "interpreter.h"

#include <lauxlib.h>
#include <lua.h>

#include <cstdio>
#include <cstring>

namespace {

QByteArray ExpressionChunk(const QByteArray &expression)
{
    return QByteArrayLiteral("return ") + expression;
}

// The parameters become locals declared on the same line, so that messages quote
// the expression alone, named by the chunk name.
QString LoadChunk(lua_State *state, const QByteArray &expression, const QList<QByteArray> &parameters = {})
{
    const QByteArray name = ExpressionChunk(expression);
    QByteArray chunk = name;
    if (!parameters.isEmpty())
        chunk = QByteArrayLiteral("local ") + parameters.join(", ") + QByteArrayLiteral(" = ... ") + name;
    if (luaL_loadbuffer(state, chunk.constData(), static_cast<size_t>(chunk.size()), name.constData()) == 0)
        return QString();
    const char *message = lua_tostring(state, -1);
    const QString error = message ? bytetext::FromBytes(message) : QString();
    lua_pop(state, 1);
    return error.isEmpty() ? QStringLiteral("can not compile") : error;
}

// The frame whose names the expressions see, for the time of one evaluation on
// this thread.
struct Frame
{
    lua_State *state = nullptr;
    lua_Debug *record = nullptr;
};
thread_local Frame currentFrame;

// Pushes the function of the current frame.
void PushFrameFunction(lua_State *state)
{
    lua_getinfo(currentFrame.state, "f", currentFrame.record);
    lua_xmove(currentFrame.state, state, 1);
}

// The number of the innermost local of the current frame named `name`, or 0.
int FrameLocal(const char *name)
{
    int found = 0;
    for (int i = 1; const char *local = lua_getlocal(currentFrame.state, currentFrame.record, i); ++i) {
        lua_pop(currentFrame.state, 1);
        if (std::strcmp(local, name) == 0)
            found = i;
    }
    return found;
}

// Pushes the function of the current frame and returns the number of its upvalue
// named `name`, or 0.
int PushFrameFunctionUpvalue(lua_State *state, const char *name)
{
    PushFrameFunction(state);
    const int function = lua_gettop(state);
    for (int i = 1; const char *upvalue = lua_getupvalue(state, function, i); ++i) {
        lua_pop(state, 1);
        if (std::strcmp(upvalue, name) == 0)
            return i;
    }
    return 0;
}

// __index of the expressions' environment: a local of the frame (the innermost of
// that name), an upvalue of its function, or a global of its function's environment.
int ResolveName(lua_State *state)
{
    if (currentFrame.state == nullptr)
        return 0;
    if (lua_type(state, 2) == LUA_TSTRING) {
        const char *name = lua_tostring(state, 2);
        if (const int local = FrameLocal(name)) {
            lua_getlocal(currentFrame.state, currentFrame.record, local);
            lua_xmove(currentFrame.state, state, 1);
            return 1;
        }
        if (const int upvalue = PushFrameFunctionUpvalue(state, name)) {
            lua_getupvalue(state, -1, upvalue);
            return 1;
        }
        lua_settop(state, 2);
    }
    PushFrameFunction(state);
    lua_getfenv(state, -1);
    lua_pushvalue(state, 2);
    lua_gettable(state, -2);
    return 1;
}

// __newindex: an assignment goes where a reading of the name would look, so that a
// line typed on the console while halted (`x = 5`) changes the frame's own local or
// upvalue, and any other name becomes a global of the frame function's environment.
int AssignName(lua_State *state)
{
    if (currentFrame.state == nullptr)
        return 0;
    if (lua_type(state, 2) == LUA_TSTRING) {
        const char *name = lua_tostring(state, 2);
        if (const int local = FrameLocal(name)) {
            lua_pushvalue(state, 3);
            lua_xmove(state, currentFrame.state, 1);
            lua_setlocal(currentFrame.state, currentFrame.record, local);
            return 0;
        }
        if (const int upvalue = PushFrameFunctionUpvalue(state, name)) {
            lua_pushvalue(state, 3);
            lua_setupvalue(state, -2, upvalue);
            return 0;
        }
        lua_settop(state, 3);
    }
    PushFrameFunction(state);
    lua_getfenv(state, -1);
    lua_pushvalue(state, 2);
    lua_pushvalue(state, 3);
    lua_settable(state, -3);
    return 0;
}

// Pushes the environment every expression runs in, made once per interpreter.
void PushEnvironment(lua_State *state)
{
    static const char key = 0;
    lua_pushlightuserdata(state, const_cast<char *>(&key));
    lua_rawget(state, LUA_REGISTRYINDEX);
    if (lua_istable(state, -1))
        return;
    lua_pop(state, 1);
    lua_newtable(state);
    lua_newtable(state);
    lua_pushcfunction(state, &ResolveName);
    lua_setfield(state, -2, "__index");
    lua_pushcfunction(state, &AssignName);
    lua_setfield(state, -2, "__newindex");
    lua_setmetatable(state, -2);
    lua_pushlightuserdata(state, const_cast<char *>(&key));
    lua_pushvalue(state, -2);
    lua_rawset(state, LUA_REGISTRYINDEX);
}

} // namespace

QByteArray FrameValueText(lua_State *state)
{
    switch (lua_type(state, -1)) {
    case LUA_TNIL:
        return QByteArrayLiteral("nil");
    case LUA_TBOOLEAN:
        return lua_toboolean(state, -1) ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
    case LUA_TNUMBER:
    case LUA_TSTRING: {
        lua_pushvalue(state, -1);
        size_t length = 0;
        const char *text = lua_tolstring(state, -1, &length);
        QByteArray bytes(text, static_cast<int>(length));
        lua_pop(state, 1);
        return bytes;
    }
    default: {
        char address[64];
        std::snprintf(address, sizeof address, "0x%llx",
                      static_cast<unsigned long long>(reinterpret_cast<quintptr>(lua_topointer(state, -1))));
        return QByteArray(address);
    }
    }
}


QString CheckFrameExpression(lua_State *state, const QByteArray &expression)
{
    const QString error = LoadChunk(state, expression);
    if (error.isEmpty())
        lua_pop(state, 1);
    return error;
}

QString LoadFrameExpression(lua_State *state, const QByteArray &expression, const QList<QByteArray> &parameters)
{
    const QString error = LoadChunk(state, expression, parameters);
    if (!error.isEmpty())
        return error;
    PushEnvironment(state);
    lua_setfenv(state, -2);
    return QString();
}

QString LoadFrameLine(lua_State *state, const QByteArray &line, bool *statement)
{
    if (LoadConsoleLine(state, line.constData(), statement) != 0) {
        const char *message = lua_tostring(state, -1);
        const QString error = message ? bytetext::FromBytes(message) : QStringLiteral("can not compile");
        lua_pop(state, 1);
        return error;
    }
    PushEnvironment(state);
    lua_setfenv(state, -2);
    return QString();
}

FrameScope::FrameScope(lua_State *state, lua_Debug *record)
    : savedState(currentFrame.state), savedRecord(currentFrame.record)
{
    currentFrame = {state, record};
}

FrameScope::~FrameScope()
{
    currentFrame = {savedState, savedRecord};
}

#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

struct lua_Debug;
struct lua_State;

// Lua expressions that see a frame of the script as its code does: the frame's
// locals (the innermost of a name), then its function's upvalues, then that
// function's globals. Breakpoint conditions, log messages, watches and the lines
// typed on the console while the script is halted use them. An assignment to a name
// goes to the same place: the local, the upvalue or the global.

// The error of `expression` as Lua reads it, or an empty text; compiles in `state`
// and leaves its stack as it was. Needs no frame.
QString CheckFrameExpression(lua_State *state, const QByteArray &expression);

// Pushes `expression` compiled as a function that returns its value, or returns the
// error text and pushes nothing. Its arguments are the locals named by `parameters`,
// in order; other names resolve in the frame of the FrameScope that is current when
// it runs. Passing a frame's locals as arguments spares the lookup of each name at
// every evaluation, which a breakpoint condition in a loop would pay per pass.
QString LoadFrameExpression(lua_State *state, const QByteArray &expression,
                            const QList<QByteArray> &parameters = {});

// Pushes a line typed on the console compiled as the console compiles it (see
// LoadConsoleLine: an expression list or a statement), to run in the frame of the
// current FrameScope; or returns the error text and pushes nothing.
QString LoadFrameLine(lua_State *state, const QByteArray &line, bool *statement);

// Makes the frame at `record` of `state` the one whose names expressions see, on the
// calling thread, for the scope's life.
class FrameScope
{
public:
    FrameScope(lua_State *state, lua_Debug *record);
    ~FrameScope();
    FrameScope(const FrameScope &) = delete;
    FrameScope &operator=(const FrameScope &) = delete;

private:
    lua_State *const savedState;
    lua_Debug *const savedRecord;
};

// The value on top of the stack as the debugger's value texts show it (numbers as
// the interpreter prints them, strings as they are, other objects by address).
QByteArray FrameValueText(lua_State *state);

#pragma once

#include "debugrecords.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QVariant>

struct lua_State;

// Readers of a halted interpreter for the debugger. Each runs protected: an error
// raised inside (a failing __index, say) ends only the reading, whose result is what
// was read up to then; the interpreter's stack is left as it was found. A reading
// that runs past QueryTimeLimitMilliseconds (boundedquery.h) is cut and throws
// std::runtime_error with QueryTooLongMessage.
// `level` is the level of the halted function in `state`.

constexpr const char *QueryTooLongMessage = "query took too long";

// Value texts of strings longer than this are cut and end in "...".
constexpr int DebugValueTextLimit = 4096;

// The interpreter's own number-to-text format, as tostring shows numbers: a debugger
// shows the value the script holds, not a rounding of it.
QString NumberText(double number);
// The text of nil, a boolean or a number as the views show it; empty for any other
// type, whose text depends on where it is shown.
QString ScalarText(lua_State *state, int index);

// The level of a frame of the call stack (0 the halted function, 1 its caller, and
// so on) when the halted function is at `haltedLevel`; -1, which has no locals, for
// a negative frame.
inline int FrameLevel(int haltedLevel, int frame)
{
    return frame < 0 ? -1 : haltedLevel + frame;
}

QList<CallStackEntry> ReadCallStack(lua_State *state, int level);
QList<VariableEntry> ReadGlobals(lua_State *state);
QList<VariableEntry> ReadLocals(lua_State *state, int level);
// The entries that `range` chooses of the table reached by `path`, and their count.
TableEntries ReadGlobalTable(lua_State *state, const QList<QVariant> &path, EntryRange range);
TableEntries ReadLocalTable(lua_State *state, int level, const QList<QVariant> &path, EntryRange range);

// Each expression evaluated in the frame at `level` (see frameexpression.h), bounded
// like every reading: an entry named by the expression whose key, for a table, is
// the expression's index in the list. An expression that fails or is cut gives an
// entry with no type and the error text as its value.
QList<VariableEntry> ReadWatches(lua_State *state, int level, const QStringList &expressions);
// The entries of the table reached from the value of `expression` by path[1..].
TableEntries ReadWatchTable(lua_State *state, int level, const QString &expression,
                            const QList<QVariant> &path, EntryRange range);

// A line typed on the console while the script is halted, run in the frame at `level`
// as the console runs a line (LoadConsoleLine: an expression list or a statement), with
// the frame's names as a watch sees them and an assignment to a local or upvalue of
// the frame changing it; bounded as every reading. What it prints and the values of
// an expression (PrintConsoleValues) go to std::cout, an error, a cut included, to
// std::cerr as "ERROR: " and the message. Returns whether the line ran as a statement,
// which may have changed what the debugger's pages show.
bool RunFrameLine(lua_State *state, int level, const QByteArray &line);

// Where a table of ReadTableArray is reached from: a path of globals, of a local of
// the frame (its first key the local's number), or of a watch expression evaluated
// in the frame (its first key ignored).
enum class TableRoot { Global, Local, Watch };
TableArray ReadTableArray(lua_State *state, int level, TableRoot root, const QString &watchExpression,
                          const QList<QVariant> &path);

#include "debugvalues.h"

#include "abortflag.h"
#include "boundedquery.h"
#include "bytetext.h"
#include "filebreakpoints.h"
#include "frameexpression.h"
#include "interpreter.h"
#include "tablepreview.h"

#include <QFile>

#include <lauxlib.h>
#include <lua.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <limits>
#include <stdexcept>

QString NumberText(double number)
{
    char text[LUAI_MAXNUMBER2STR];
    std::snprintf(text, sizeof text, LUA_NUMBER_FMT, number);
    return QString::fromLatin1(text);
}

QString ScalarText(lua_State *state, int index)
{
    switch (lua_type(state, index)) {
    case LUA_TNIL:
        return QStringLiteral("nil");
    case LUA_TBOOLEAN:
        return lua_toboolean(state, index) ? QStringLiteral("true") : QStringLiteral("false");
    case LUA_TNUMBER:
        return NumberText(lua_tonumber(state, index));
    default:
        return QString();
    }
}

namespace {

// Runs `read` bounded in time (see RunBounded) on a worker of `state`; an error ends
// only the reading, a cut is reported.
void RunProtected(lua_State *state, const std::function<void(lua_State *)> &read)
{
    if (RunBounded(state, QueryTimeLimitMilliseconds, read) == BoundedOutcome::Cut)
        throw std::runtime_error(QueryTooLongMessage);
}

// A string key reads as a string value does: UTF-8 where it is valid UTF-8.
QString KeyText(lua_State *state, int index)
{
    switch (lua_type(state, index)) {
    case LUA_TSTRING: {
        size_t length = 0;
        const char *bytes = lua_tolstring(state, index, &length);
        return bytetext::FromBytes(bytes, static_cast<int>(length));
    }
    case LUA_TNUMBER:
        // Formatted here rather than converted in place, which would break the traversal.
        return NumberText(lua_tonumber(state, index));
    default:
        return QString();
    }
}

// What finds the key again in a path: a string key keeps its bytes, one character
// each, whatever its text shows.
QVariant KeyValue(lua_State *state, int index)
{
    switch (lua_type(state, index)) {
    case LUA_TSTRING: {
        size_t length = 0;
        const char *bytes = lua_tolstring(state, index, &length);
        return QString::fromLatin1(bytes, static_cast<int>(length));
    }
    case LUA_TNUMBER:
        return QVariant(static_cast<double>(lua_tonumber(state, index)));
    default:
        return QVariant();
    }
}

QString StringText(lua_State *state, int index)
{
    size_t length = 0;
    const char *bytes = lua_tolstring(state, index, &length);
    if (const void *zero = std::memchr(bytes, 0, length))
        length = static_cast<size_t>(static_cast<const char *>(zero) - bytes);
    if (length <= static_cast<size_t>(DebugValueTextLimit))
        return bytetext::FromBytes(bytes, static_cast<int>(length));
    // The cut may fall inside a character, which then shows as its bytes.
    return bytetext::FromBytes(bytes, DebugValueTextLimit) + QStringLiteral("...");
}

QString ValueText(lua_State *state, int index)
{
    switch (lua_type(state, index)) {
    case LUA_TNIL:
    case LUA_TBOOLEAN:
    case LUA_TNUMBER:
        return ScalarText(state, index);
    case LUA_TSTRING:
        return StringText(state, index);
    case LUA_TTABLE:
        return TablePreview(state, index);
    default:
        return QStringLiteral("0x") + QString::number(reinterpret_cast<quintptr>(lua_topointer(state, index)), 16);
    }
}

VariableEntry MakeEntry(lua_State *state, const QString &name, int valueIndex, const QVariant &key)
{
    VariableEntry entry;
    entry.name = name;
    const int type = lua_type(state, valueIndex);
    entry.type = QString::fromLatin1(lua_typename(state, type));
    entry.value = ValueText(state, valueIndex);
    if (type == LUA_TTABLE)
        entry.key = key;
    return entry;
}

// The pairs of the global table, raw, in the table's own order, but for functions.
void AppendGlobalEntries(lua_State *state, QList<VariableEntry> &entries)
{
    lua_pushvalue(state, LUA_GLOBALSINDEX);
    lua_pushnil(state);
    while (lua_next(state, -2) != 0) {
        if (lua_type(state, -1) != LUA_TFUNCTION)
            entries.append(MakeEntry(state, KeyText(state, -2), -1, KeyValue(state, -2)));
        lua_pop(state, 1);
    }
    lua_pop(state, 1);
}

// The pairs of the table on top of the stack that `range` chooses, raw, in the
// table's own order, and the count of all of them: a view says how many it left out.
// Counting a table of millions looks for a stop and for the query's end as it goes.
void ListTableEntries(lua_State *state, TableEntries &part, EntryRange range)
{
    part.first = range.first;
    AbortPoll poll(state);
    int index = 0;
    lua_pushnil(state);
    while (lua_next(state, -2) != 0) {
        if (index >= range.first && index - range.first < range.count)
            part.entries.append(MakeEntry(state, KeyText(state, -2), -1, KeyValue(state, -2)));
        lua_pop(state, 1);
        ++index;
        poll.Step();
    }
    part.total = index;
}

QByteArray Latin1(const QVariant &text)
{
    return text.toString().toLatin1();
}

// From the value on top of the stack, follows path[first..] by ordinary indexing;
// whether it reached a table, which is then on top of the stack.
bool Descend(lua_State *state, const QList<QVariant> &path, int first)
{
    for (int i = first; i < path.size(); ++i) {
        if (!lua_istable(state, -1))
            return false;
        const QVariant &key = path[i];
        if (key.userType() == QMetaType::QString) {
            const QByteArray bytes = Latin1(key);
            lua_pushlstring(state, bytes.constData(), static_cast<size_t>(bytes.size()));
        } else if (key.userType() == QMetaType::Double) {
            lua_pushnumber(state, key.toDouble());
        } else {
            return false;
        }
        lua_gettable(state, -2);
        lua_remove(state, -2);
    }
    return lua_istable(state, -1);
}

// A cell of an array: a number or a string; false for anything else.
bool ArrayCell(lua_State *state, QVariantList &row)
{
    const int type = lua_type(state, -1);
    if (type == LUA_TNUMBER)
        row.append(static_cast<double>(lua_tonumber(state, -1)));
    else if (type == LUA_TSTRING)
        row.append(StringText(state, -1));
    else
        return false;
    return true;
}

// The array part of the table on top of the stack, raw.
void ReadArray(lua_State *state, TableArray &array)
{
    const int count = static_cast<int>(lua_objlen(state, -1));
    if (count == 0) {
        array.problem = QStringLiteral("the table has no array part");
        return;
    }
    for (int i = 1; i <= count; ++i) {
        lua_rawgeti(state, -1, i);
        QVariantList row;
        const bool nested = lua_istable(state, -1);
        if (i == 1)
            array.nested = nested;
        if (nested != array.nested) {
            array.problem = QStringLiteral("element %1 is %2 where element 1 is %3")
                                .arg(i)
                                .arg(nested ? QStringLiteral("a table") : QStringLiteral("no table"))
                                .arg(array.nested ? QStringLiteral("a table") : QStringLiteral("no table"));
        } else if (nested) {
            const int length = static_cast<int>(lua_objlen(state, -1));
            for (int j = 1; j <= length && array.problem.isEmpty(); ++j) {
                lua_rawgeti(state, -1, j);
                if (!ArrayCell(state, row))
                    array.problem = QStringLiteral("element %1.%2 is a %3").arg(i).arg(j).arg(luaL_typename(state, -1));
                lua_pop(state, 1);
            }
        } else if (!ArrayCell(state, row)) {
            array.problem = QStringLiteral("element %1 is a %2").arg(i).arg(luaL_typename(state, -1));
        }
        lua_pop(state, 1);
        if (!array.problem.isEmpty()) {
            array.rows.clear();
            return;
        }
        array.rows.append(row);
    }
}

// From the value on top of the stack, follows path[first..] by ordinary indexing and
// lists the table reached.
void DescendAndList(lua_State *state, const QList<QVariant> &path, int first, TableEntries &part,
                    EntryRange range)
{
    if (Descend(state, path, first))
        ListTableEntries(state, part, range);
}

bool IsInternalLocal(const char *name)
{
    return name[0] == '(';
}

} // namespace

QList<CallStackEntry> ReadCallStack(lua_State *state, int level)
{
    QList<CallStackEntry> stack;
    lua_Debug record;
    for (int i = level; lua_getstack(state, i, &record); ++i) {
        lua_getinfo(state, "nlS", &record);
        CallStackEntry entry;
        entry.line = record.currentline;
        entry.level = i - level;
        entry.mainChunk = std::strcmp(record.what, "main") == 0;
        if (record.name != nullptr)
            entry.function = QString::fromLatin1(record.name);
        if (record.source != nullptr && record.source[0] == '@')
            entry.file = FileBreakpoints::CanonicalPath(QFile::decodeName(record.source + 1));
        stack.append(entry);
    }
    return stack;
}

QList<VariableEntry> ReadGlobals(lua_State *state)
{
    QList<VariableEntry> entries;
    RunProtected(state, [&](lua_State *worker) { AppendGlobalEntries(worker, entries); });
    return entries;
}

QList<VariableEntry> ReadLocals(lua_State *state, int level)
{
    QList<VariableEntry> entries;
    // The record names its level absolutely, so it stays valid inside the protected
    // call, which adds a level of its own.
    lua_Debug record;
    if (!lua_getstack(state, level, &record))
        return entries;
    RunProtected(state, [&](lua_State *) {
        for (int i = 1; const char *name = lua_getlocal(state, &record, i); ++i) {
            // Shadowed locals share a name, so a table is found again by its number.
            if (!IsInternalLocal(name))
                entries.append(MakeEntry(state, QString::fromLatin1(name), -1, i));
            lua_pop(state, 1);
        }
    });
    return entries;
}

TableEntries ReadGlobalTable(lua_State *state, const QList<QVariant> &path, EntryRange range)
{
    TableEntries part;
    if (path.isEmpty())
        return part;
    RunProtected(state, [&](lua_State *worker) {
        lua_pushvalue(worker, LUA_GLOBALSINDEX);
        DescendAndList(worker, path, 0, part, range);
    });
    return part;
}

TableEntries ReadLocalTable(lua_State *state, int level, const QList<QVariant> &path, EntryRange range)
{
    TableEntries part;
    if (path.isEmpty() || path[0].userType() != QMetaType::Int)
        return part;
    lua_Debug record;
    if (!lua_getstack(state, level, &record))
        return part;
    RunProtected(state, [&](lua_State *worker) {
        const char *name = lua_getlocal(state, &record, path[0].toInt());
        if (name == nullptr)
            return;
        lua_xmove(state, worker, 1);
        if (!IsInternalLocal(name))
            DescendAndList(worker, path, 1, part, range);
    });
    return part;
}

namespace {

// Evaluates `expression` in the frame and leaves its value on top of `worker`, or
// returns the error text (pushing nothing).
QString PushWatchValue(lua_State *worker, lua_State *state, lua_Debug *record, const QString &expression)
{
    const FrameScope frame(state, record);
    QString error = LoadFrameExpression(worker, expression.toUtf8());
    if (!error.isEmpty())
        return error;
    if (lua_pcall(worker, 0, 1, 0) == 0)
        return QString();
    // A wait that gave up for the bound raises the stop's message.
    if (IsQueryDeadlinePassed())
        error = QString::fromLatin1(QueryTooLongMessage);
    else if (const char *message = lua_tostring(worker, -1))
        error = bytetext::FromBytes(message);
    else
        error = QStringLiteral("unknown error");
    lua_pop(worker, 1);
    return error;
}

VariableEntry WatchError(const QString &expression, const QString &error)
{
    VariableEntry entry;
    entry.name = expression;
    entry.value = error;
    return entry;
}

} // namespace

QList<VariableEntry> ReadWatches(lua_State *state, int level, const QStringList &expressions)
{
    QList<VariableEntry> entries;
    lua_Debug record;
    const bool frame = level >= 0 && lua_getstack(state, level, &record);
    for (int i = 0; i < expressions.size(); ++i) {
        const QString &expression = expressions[i];
        if (!frame) {
            entries.append(WatchError(expression, QStringLiteral("no such frame")));
            continue;
        }
        VariableEntry entry = WatchError(expression, QString());
        const BoundedOutcome outcome = RunBounded(state, QueryTimeLimitMilliseconds, [&](lua_State *worker) {
            const QString error = PushWatchValue(worker, state, &record, expression);
            entry = error.isEmpty() ? MakeEntry(worker, expression, -1, i) : WatchError(expression, error);
        });
        if (outcome == BoundedOutcome::Cut)
            entry = WatchError(expression, QString::fromLatin1(QueryTooLongMessage));
        else if (outcome == BoundedOutcome::Failed && entry.value.isEmpty() && entry.type.isEmpty())
            entry = WatchError(expression, QStringLiteral("can not evaluate"));
        entries.append(entry);
    }
    return entries;
}

TableEntries ReadWatchTable(lua_State *state, int level, const QString &expression,
                            const QList<QVariant> &path, EntryRange range)
{
    TableEntries part;
    lua_Debug record;
    if (level < 0 || !lua_getstack(state, level, &record))
        return part;
    RunProtected(state, [&](lua_State *worker) {
        if (PushWatchValue(worker, state, &record, expression).isEmpty())
            DescendAndList(worker, path, 1, part, range);
    });
    return part;
}

TableArray ReadTableArray(lua_State *state, int level, TableRoot root, const QString &watchExpression,
                          const QList<QVariant> &path)
{
    TableArray array;
    lua_Debug record;
    const bool needsFrame = root != TableRoot::Global;
    if (path.isEmpty() || (needsFrame && (level < 0 || !lua_getstack(state, level, &record)))) {
        array.problem = QStringLiteral("the table is gone");
        return array;
    }
    RunProtected(state, [&](lua_State *worker) {
        if (root == TableRoot::Global) {
            lua_pushvalue(worker, LUA_GLOBALSINDEX);
            if (!Descend(worker, path, 0))
                return;
        } else if (root == TableRoot::Local) {
            if (path[0].userType() != QMetaType::Int ||
                lua_getlocal(state, &record, path[0].toInt()) == nullptr)
                return;
            lua_xmove(state, worker, 1);
            if (!Descend(worker, path, 1))
                return;
        } else if (!PushWatchValue(worker, state, &record, watchExpression).isEmpty() || !Descend(worker, path, 1)) {
            return;
        }
        ReadArray(worker, array);
    });
    if (array.rows.isEmpty() && array.problem.isEmpty())
        array.problem = QStringLiteral("the table is gone");
    return array;
}

bool RunFrameLine(lua_State *state, int level, const QByteArray &line)
{
    lua_Debug record;
    if (level < 0 || !lua_getstack(state, level, &record)) {
        std::cerr << "ERROR: no such frame" << std::endl;
        return false;
    }
    bool statement = false;
    QByteArray error;
    const BoundedOutcome outcome = RunBounded(state, QueryTimeLimitMilliseconds, [&](lua_State *worker) {
        const FrameScope frame(state, &record);
        const QString loadError = LoadFrameLine(worker, line, &statement);
        if (!loadError.isEmpty()) {
            error = loadError.toUtf8();
            return;
        }
        const int top = lua_gettop(worker) - 1;
        int status = lua_pcall(worker, 0, LUA_MULTRET, 0);
        if (status == 0)
            status = PrintConsoleValues(worker, top, 0);
        if (status == 0)
            return;
        // A wait that gave up for the bound raises the stop's message.
        if (IsQueryDeadlinePassed())
            error = QueryTooLongMessage;
        else
            error = lua_isstring(worker, -1) ? QByteArray(lua_tostring(worker, -1)) : QByteArrayLiteral("unknown");
        lua_pop(worker, 1);
    });
    if (outcome == BoundedOutcome::Cut)
        error = QueryTooLongMessage;
    else if (outcome == BoundedOutcome::Failed && error.isEmpty())
        error = QByteArrayLiteral("can not evaluate");
    if (!error.isEmpty())
        std::cerr << "ERROR: " << error.constData() << std::endl;
    return statement;
}

/*
 * Compiles a script in a fresh interpreter state without running it and collects every source line
 * recorded by its main function and, recursively, by all nested functions. The lines go into a
 * set, which sorts them and drops duplicates, so NextCodeLine can search the ascending list.
 */
#include "codelines.h"

#include "bytetext.h"

#include <lauxlib.h>
#include <lua.h>

// The line numbers of the compiled functions are not reachable through the public
// interface for nested functions, which only exist once their closures run.
#include <lobject.h>
#include <lstate.h>

#include <algorithm>
#include <memory>
#include <set>

namespace {

void CollectLines(const Proto *function, std::set<int> &lines)
{
    for (int i = 0; i < function->sizelineinfo; ++i)
        lines.insert(function->lineinfo[i]);
    for (int i = 0; i < function->sizep; ++i)
        CollectLines(function->p[i], lines);
}

} // namespace

CodeLines FindCodeLines(const QByteArray &script)
{
    CodeLines result;
    // The state is closed on every return, the error returns included.
    std::unique_ptr<lua_State, void (*)(lua_State *)> state(luaL_newstate(), &lua_close);
    if (!state) {
        result.error = QStringLiteral("not enough memory");
        return result;
    }
    lua_State *L = state.get();
    // This only compiles: on success the main function is left on top of the stack, on failure the
    // message is, and a null message leaves error empty.
    if (luaL_loadbuffer(L, script.constData(), static_cast<size_t>(script.size()), "=script") != 0) {
        const char *message = lua_tostring(L, -1);
        result.error = message ? bytetext::FromBytes(message) : QString();
        return result;
    }
    std::set<int> lines;
    CollectLines(clvalue(L->top - 1)->l.p, lines);
    lines.erase(0);
    for (int line : lines)
        result.lines.append(line);
    return result;
}

int NextCodeLine(const QList<int> &codeLines, int line)
{
    const auto found = std::lower_bound(codeLines.begin(), codeLines.end(), line);
    return found == codeLines.end() ? -1 : *found;
}

#pragma once

#include <QMetaType>
#include <QString>

// Work that one C function of the interpreter or of the library does for seconds,
// for the tests that a stop ends it: each runs no Lua instruction while it works. The
// sizes keep a machine with two cores and little memory going: where one call that
// takes seconds would need gigabytes, a loop repeats a call of a tenth of a second or
// more, which the instruction loop alone could not stop in time either. They also keep
// what no loop can cut short (a new string's one copy, a table growing, a collection
// step over a table) to a few milliseconds.

struct LongCall
{
    const char *name;
    const char *setup; // one line of Lua, run before the call
    const char *call;  // a statement that runs for seconds
};

inline const LongCall longCalls[] = {
    {"find, stars that backtrack", "local s = string.rep('a', 30)", "string.find(s, string.rep('a*', 12) .. 'b')"},
    {"find, lazy dots", "local s = string.rep('a', 3000)", "string.find(s, '.-.-.-.-x')"},
    {"match, a balance without end", "local s = string.rep('(', 1e5)", "string.match(s, '%b()')"},
    {"find, plain", "local s = string.rep('a', 4e6) local p = string.rep('a', 1e5) .. 'b'",
     "string.find(s, p, 1, true)"},
    {"gsub, backtracking", "local s = string.rep('a', 2000)", "string.gsub(s, 'a*a*a*a*b', '')"},
    {"gmatch, backtracking", "local s = string.rep('a', 2000)", "for w in string.gmatch(s, 'a*a*a*a*b') do end"},
    {"string.rep", "", "string.rep('x', 1e9)"},
    {"string.format", "local s = '\"' for i = 1, 24 do s = s .. s end",
     "for i = 1, 1e9 do string.format('%q', s) end"},
    // One concatenation copies too little to outlast the bound: the row is for the
    // abort raised from inside its copy.
    {"concatenation", "local s = 'x' for i = 1, 22 do s = s .. s end", "for i = 1, 1e9 do local r = s .. s end"},
    {"table.concat", "local t = {} for i = 1, 4e3 do t[i] = 'x' end local sep = string.rep('y', 1e4)",
     "for i = 1, 1e9 do table.concat(t, sep) end"},
    {"table.sort, built-in comparison", "local t = {} for i = 1, 4e6 do t[i] = (i * 7919) % 4e6 end",
     "table.sort(t)"},
    {"table.insert far below 1", "", "table.insert({1}, -2^31, 0)"},
    // Keys 2^29 down to 1, set in that order, all stay in the hash part, where the
    // length operator finds the border 2^29: half a billion moves, in little memory.
    {"table.remove from the front", "local t = {} for k = 29, 0, -1 do t[2^k] = k end", "table.remove(t, 1)"},
    {"math_ex.median_filter, wide window", "local t = {} for i = 1, 2e5 do t[i] = i % 7 end",
     "math_ex.median_filter(t, 100001)"},
    {"math_ex.lin_reg", "local t = {} for i = 1, 4e6 do t[i] = i end",
     "for i = 1, 1e9 do math_ex.lin_reg(t, t) end"},
    {"crc.crc32", "local t = {} for i = 1, 4e6 do t[i] = i % 256 end", "for i = 1, 1e9 do crc.crc32(0, t) end"},
    {"array.add", "local t = {} for i = 1, 2e6 do t[i] = i end", "for i = 1, 1e9 do array.add(t, t) end"},
    {"array.to_string", "local t = {} for i = 1, 1e6 do t[i] = i / 7 end",
     "for i = 1, 1e9 do array.to_string(t) end"},
    {"string_ex.split", "local s = 'abcdefg,' for i = 1, 21 do s = s .. s end",
     "for i = 1, 1e9 do string_ex.split(s, ',') end"},
};

// Where the long call runs: each keeps it on line 3 of the script, and none may let
// the script go on after a stop.
enum class CallPlace { Plain, InPcall, InCoroutine, InSortComparator };
Q_DECLARE_METATYPE(CallPlace)

inline const char *CallPlaceName(CallPlace place)
{
    switch (place) {
    case CallPlace::Plain: return "plain";
    case CallPlace::InPcall: return "inside pcall";
    case CallPlace::InCoroutine: return "inside a coroutine";
    case CallPlace::InSortComparator: return "inside a sort comparator";
    }
    return "";
}

// Line 3 of the script, the long call in its place.
inline QString LongCallLine(const LongCall &call, CallPlace place)
{
    const QString body = QString::fromLatin1(call.call);
    switch (place) {
    case CallPlace::Plain:
        return body;
    case CallPlace::InPcall:
        return QStringLiteral("local ok, e = pcall(function() %1 end) print('went on', e)").arg(body);
    case CallPlace::InCoroutine:
        return QStringLiteral("coroutine.wrap(function() %1 end)() print('went on')").arg(body);
    case CallPlace::InSortComparator:
        return QStringLiteral("table.sort({2, 1}, function(a, b) %1 return a < b end) print('went on')").arg(body);
    }
    return body;
}

// The setup on line 1, `marker` (a statement that tells the test the call begins) on
// line 2, the call on line 3.
inline QString LongCallScript(const LongCall &call, CallPlace place, const QString &marker)
{
    return QString::fromLatin1(call.setup) + '\n' + marker + '\n' + LongCallLine(call, place) + '\n';
}

// How a stop during the call starts its message: at the long call's line (a
// coroutine's error gets the location of the line that resumed it as well).
inline QString LongCallAbortPrefix(const LongCall &call, CallPlace place)
{
    return QStringLiteral("ERROR: [\"%1\"] LINE 3: ").arg(LongCallLine(call, place));
}

// The array module: Lua tables used as arrays of numbers.

#include "arguments.h"
#include "modulelists.h"
#include "numbertext.h"

#include <abortflag.h>

#include <lua.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <string>
#include <string_view>

namespace {

constexpr double maxMakeSteps = 100000;

int array_make(lua_State *L)
{
    const double start = ArgNumber(L, 1);
    const double stop = ArgNumber(L, 2);
    double step = std::fabs(OptNumber(L, 3, 1.0));
    const double steps = std::fabs(stop - start) / step;
    // Equal bounds give their one value whatever the quotient (0/0 for a zero step,
    // inf/inf for two equal infinite bounds); any other quotient that is not a number
    // comes from a NaN bound or step, which would never reach stop.
    if (!(steps <= maxMakeSteps) && start != stop)
        LibraryError(L, "too many values, step width may be to small");
    if (start > stop)
        step = -step;
    lua_createtable(L, static_cast<int>(std::isnan(steps) ? 1 : steps + 1), 0);
    // steps <= 100000 bounds t; the extra margin only absorbs rounding of the quotient.
    for (int t = 0; t <= maxMakeSteps + 1; ++t) {
        // 0 * step is NaN for an infinite step; the first value is start itself.
        const double value = t == 0 ? start : start + t * step;
        lua_pushnumber(L, value);
        lua_rawseti(L, -2, t + 1);
        if (stop >= start ? value >= stop : value <= stop)
            break;
    }
    return 1;
}

void CheckArray(lua_State *L, int position, const char *message)
{
    if (!lua_istable(L, position))
        LibraryError(L, "%s", message);
}

int array_reverse(lua_State *L)
{
    CheckArray(L, 1, "parameter is not an array");
    const int n = SequenceLength(L, 1);
    lua_createtable(L, n, 0);
    AbortPoll poll(L);
    for (int k = 1; k <= n; ++k) {
        poll.Step();
        lua_rawgeti(L, 1, n + 1 - k);
        lua_rawseti(L, -2, k);
    }
    return 1;
}

// Non-numeric elements count as 0 in element-wise arithmetic.
double LenientElement(lua_State *L, int tablePosition, int index)
{
    lua_rawgeti(L, tablePosition, index);
    const double value = lua_tonumber(L, -1);
    lua_pop(L, 1);
    return value;
}

enum class Operator { Add, Sub, Mul, Div };

template <Operator Op>
double Apply(double a, double b)
{
    switch (Op) {
    case Operator::Add: return a + b;
    case Operator::Sub: return a - b;
    case Operator::Mul: return a * b;
    case Operator::Div: return a / b;
    }
    return 0;
}

template <Operator Op>
void CheckDivisor(lua_State *L, double b)
{
    if (Op == Operator::Div && b == 0)
        LibraryError(L, "division by zero");
}

template <Operator Op>
int Arithmetic(lua_State *L)
{
    CheckArray(L, 1, "parameter 1 is not an array");
    const int n = SequenceLength(L, 1);
    AbortPoll poll(L);
    if (lua_isnumber(L, 2)) {
        const double b = lua_tonumber(L, 2);
        CheckDivisor<Op>(L, b);
        lua_createtable(L, n, 0);
        for (int i = 1; i <= n; ++i) {
            poll.Step();
            lua_pushnumber(L, Apply<Op>(LenientElement(L, 1, i), b));
            lua_rawseti(L, -2, i);
        }
    } else if (lua_istable(L, 2)) {
        if (n != SequenceLength(L, 2))
            LibraryError(L, "the two arrays differs in length");
        lua_createtable(L, n, 0);
        for (int i = 1; i <= n; ++i) {
            poll.Step();
            const double b = LenientElement(L, 2, i);
            CheckDivisor<Op>(L, b);
            lua_pushnumber(L, Apply<Op>(LenientElement(L, 1, i), b));
            lua_rawseti(L, -2, i);
        }
    } else {
        LibraryError(L, "parameter 2 is not an array or a number");
    }
    return 1;
}

int array_add(lua_State *L) { return Arithmetic<Operator::Add>(L); }
int array_sub(lua_State *L) { return Arithmetic<Operator::Sub>(L); }
int array_mul(lua_State *L) { return Arithmetic<Operator::Mul>(L); }
int array_div(lua_State *L) { return Arithmetic<Operator::Div>(L); }

// How many values extract can take at most: count, and for a non-zero step no more
// than the steps that stay inside 1..n.
std::int64_t ExtractLength(std::int64_t n, std::int64_t start, std::int64_t step, std::int64_t count)
{
    if (count <= 0)
        return 0;
    if (step == 0)
        return count;
    const std::int64_t room = step > 0 ? (n - start) / step + 1 : (start - 1) / -step + 1;
    return std::min(count, room);
}

int array_extract(lua_State *L)
{
    CheckArray(L, 1, "parameter 1 is not an array");
    const int n = SequenceLength(L, 1);
    const std::int64_t start = ArgTruncated(L, 2);
    const std::int64_t step = OptTruncated(L, 3, 1);
    const bool counted = ArgPresent(L, 4);
    const std::int64_t count = OptTruncated(L, 4, 2147483647);
    if (start < 1)
        LibraryError(L, "start index is less than 1");
    if (start > n)
        LibraryError(L, "start index is greater than array length");
    // A zero step repeats the start element; only a count can bound that.
    if (step == 0 && !counted)
        LibraryError(L, "step width 0 needs a count of values");
    const std::int64_t length = ExtractLength(n, start, step, count);
    // With a zero step only the count bounds the result, so its room is taken first.
    PushArrayTable(L, length);
    AbortPoll poll(L);
    std::int64_t index = start;
    for (std::int64_t i = 1; i <= length; ++i, index += step) {
        poll.Step();
        lua_rawgeti(L, 1, static_cast<int>(index));
        lua_rawseti(L, -2, static_cast<int>(i));
    }
    return 1;
}

template <typename Better>
int Extreme(lua_State *L, Better better)
{
    ArgTable(L, 1);
    bool first = true;
    double extreme = 0;
    ReadTraversal(L, 1, [&] {
        const double value = ElementNumber(L, 1);
        if (first || better(value, extreme))
            extreme = value;
        first = false;
    });
    lua_pushnumber(L, extreme);
    return 1;
}

int array_min(lua_State *L) { return Extreme(L, [](double a, double b) { return a < b; }); }
int array_max(lua_State *L) { return Extreme(L, [](double a, double b) { return a > b; }); }

// Writes the values of the table argument as "%g" texts between separators; `put`
// receives each piece, so printing can stream while to_string collects.
template <typename Put>
void FormatValues(lua_State *L, Put put)
{
    ArgTable(L, 1);
    char separator = ',';
    if (ArgPresent(L, 2)) {
        const char first = ArgString(L, 2)[0];
        if (first >= 32 && first <= 126)
            separator = first;
    }
    bool first = true;
    ReadTraversal(L, 1, [&] {
        const double value = ElementNumber(L, 1);
        if (!first)
            put(std::string_view(&separator, 1));
        put(NumberText(value, 6));
        first = false;
    });
}

int array_to_string(lua_State *L)
{
    std::string text;
    FormatValues(L, [&](std::string_view piece) { text += piece; });
    lua_pushlstring(L, text.data(), text.size());
    return 1;
}

int array_print(lua_State *L)
{
    FormatValues(L, [](std::string_view piece) { std::cout << piece; });
    std::cout << '\n';
    std::cout.flush();
    return 0;
}

int array_to_number(lua_State *L)
{
    ArgTable(L, 1);
    const int n = SequenceLength(L, 1);
    lua_createtable(L, n, 0);
    const int result = lua_gettop(L);
    ReadSequence(L, 1, n, [&](int i) {
        // A number becomes its Lua text first, so it keeps only 14 digits.
        lua_pushvalue(L, -1);
        const double value = DecimalPrefixValue(ElementText(L, 1));
        lua_pop(L, 1);
        lua_pushnumber(L, value);
        lua_rawseti(L, result, i);
    });
    return 1;
}

} // namespace

extern const FunctionListEntry arrayFunctions[] = {
    {"print", Guarded<array_print>},
    {"make", array_make},
    {"reverse", array_reverse},
    {"mul", array_mul},
    {"div", array_div},
    {"sub", array_sub},
    {"add", array_add},
    {"extract", array_extract},
    {"max", array_max},
    {"min", array_min},
    {"to_string", Guarded<array_to_string>},
    {"to_number", Guarded<array_to_number>},
    {nullptr, nullptr},
};

extern const PropertyListEntry arrayProperties[] = {
    {nullptr, nullptr, nullptr},
};

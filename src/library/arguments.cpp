/*
 * Helpers for library functions written as Lua C functions. Arg* check the argument at a position
 * and raise Lua's usual bad-argument error. Opt* return the fallback when the argument is none or
 * nil. Element* check the value on top of the stack, taken from a table, and report the table's
 * argument position. Numbers are made into integers through Saturated: NaN becomes 0 and values
 * out of range clamp to the int32 limits, where a plain cast would be undefined.
 */
#include "arguments.h"

#include <lauxlib.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

std::int32_t Saturated(double integral)
{
    // Every comparison with NaN is false, so without this NaN would reach the cast.
    if (std::isnan(integral))
        return 0;
    // For example, 3e9 gives 2147483647, and minus infinity gives the minimum.
    if (integral <= std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    if (integral >= std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(integral);
}

[[noreturn]] void ElementTypeError(lua_State *L, int tablePosition, const char *expected)
{
    // luaL_typename is evaluated before lua_pushfstring pushes the message, so index -1 still
    // names the element being checked.
    luaL_argerror(L, tablePosition,
                  lua_pushfstring(L, "%s expected, got %s", expected, luaL_typename(L, -1)));
    std::abort(); // not reached: luaL_argerror throws
}

} // namespace

std::int32_t RoundedInteger(double value)
{
    // nearbyint rounds in the default mode, to nearest with ties to even.
    return Saturated(std::nearbyint(value));
}

std::int32_t TruncatedInteger(double value)
{
    // For example, -2.7 gives -2.
    return Saturated(std::trunc(value));
}

std::uint32_t WordValue(double value)
{
    // The low 32 bits of the integer part, taken arithmetically so that numbers
    // beyond the 64-bit range have an answer too (0: they are multiples of 2^32).
    if (!std::isfinite(value))
        return 0;
    // For example, -1 leaves -1 and then becomes 4294967295, and 2^32 + 5 gives 5.
    double low = std::fmod(std::trunc(value), 4294967296.0);
    if (low < 0)
        low += 4294967296.0;
    return static_cast<std::uint32_t>(low);
}

bool ArgPresent(lua_State *L, int position)
{
    return !lua_isnoneornil(L, position);
}

double ArgNumber(lua_State *L, int position)
{
    return luaL_checknumber(L, position);
}

double OptNumber(lua_State *L, int position, double fallback)
{
    // Only none or nil take the fallback. A present value that is not a number raises.
    return ArgPresent(L, position) ? ArgNumber(L, position) : fallback;
}

std::int32_t ArgRounded(lua_State *L, int position)
{
    return RoundedInteger(ArgNumber(L, position));
}

std::int32_t OptRounded(lua_State *L, int position, std::int32_t fallback)
{
    return ArgPresent(L, position) ? ArgRounded(L, position) : fallback;
}

bool ArgIsNumber(lua_State *L, int position)
{
    // lua_isnumber is also true for a string that converts, such as "10".
    return lua_isnumber(L, position) != 0;
}

std::int32_t ArgTruncated(lua_State *L, int position)
{
    return TruncatedInteger(ArgNumber(L, position));
}

std::int32_t OptTruncated(lua_State *L, int position, std::int32_t fallback)
{
    return ArgPresent(L, position) ? ArgTruncated(L, position) : fallback;
}

std::uint32_t ArgWord(lua_State *L, int position)
{
    return WordValue(ArgNumber(L, position));
}

const char *ArgString(lua_State *L, int position, size_t *length)
{
    return luaL_checklstring(L, position, length);
}

bool ArgBoolean(lua_State *L, int position)
{
    luaL_checktype(L, position, LUA_TBOOLEAN);
    // Only a real boolean passes: nil or a number raises instead of being read by truth.
    return lua_toboolean(L, position) != 0;
}

int ArgOption(lua_State *L, int position, const char *const options[])
{
    const char *given = ArgString(L, position);
    int count = 0;
    for (; options[count] != nullptr; ++count) {
        if (std::strcmp(given, options[count]) == 0)
            return count;
    }
    // The valid options are listed in the error. With options "a", "b" and "c", the message reads
    // "a", "b" or "c" expected, got "x".
    luaL_Buffer expected;
    luaL_buffinit(L, &expected);
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            luaL_addstring(&expected, i + 1 < count ? ", " : " or ");
        lua_pushfstring(L, "\"%s\"", options[i]);
        luaL_addvalue(&expected);
    }
    luaL_pushresult(&expected);
    luaL_argerror(L, position, lua_pushfstring(L, "%s expected, got \"%s\"", lua_tostring(L, -1), given));
    std::abort(); // not reached: luaL_argerror throws
}

void ArgTable(lua_State *L, int position)
{
    luaL_checktype(L, position, LUA_TTABLE);
}

void PushWord(lua_State *L, std::uint32_t word)
{
    // Every 32-bit value is exact in a double.
    lua_pushnumber(L, static_cast<lua_Number>(word));
}

int SequenceLength(lua_State *L, int position)
{
    const size_t length = lua_objlen(L, position);
    // The length is clamped so that a huge table gives INT_MAX rather than a wrapped negative
    // number.
    return length > static_cast<size_t>(std::numeric_limits<int>::max())
        ? std::numeric_limits<int>::max()
        : static_cast<int>(length);
}

double ElementNumber(lua_State *L, int tablePosition)
{
    // The caller pushes the element first. A numeric string is accepted and converted.
    if (!lua_isnumber(L, -1))
        ElementTypeError(L, tablePosition, "number");
    return lua_tonumber(L, -1);
}

const char *ElementText(lua_State *L, int tablePosition)
{
    if (!lua_isstring(L, -1))
        ElementTypeError(L, tablePosition, "string");
    // A number passes too; lua_tostring converts the stack copy into a string.
    return lua_tostring(L, -1);
}

void ElementTable(lua_State *L, int tablePosition)
{
    if (!lua_istable(L, -1))
        ElementTypeError(L, tablePosition, "table");
}

bool ArgIsTable(lua_State *L, int position)
{
    return lua_istable(L, position);
}

double EntryNumber(lua_State *L, int index, int key, int reportedPosition)
{
    // The value is read raw, checked, then popped. If the check raises, the error names
    // `reportedPosition`, not `index`.
    lua_rawgeti(L, index, key);
    const double value = ElementNumber(L, reportedPosition);
    lua_pop(L, 1);
    return value;
}

#pragma once

// The one place where library functions read their arguments, so that every module
// converts numbers and walks tables by the same rules.

#include <abortflag.h>

#include <lua.h>

#include <cstdint>
#include <type_traits>

// Conversions of a number that the argument readers share.
std::int32_t RoundedInteger(double value);   // nearest, ties to even; saturates
std::int32_t TruncatedInteger(double value); // toward zero; saturates
std::uint32_t WordValue(double value);       // toward zero, low 32 bits as unsigned

bool ArgPresent(lua_State *L, int position);
double ArgNumber(lua_State *L, int position);
double OptNumber(lua_State *L, int position, double fallback);
std::int32_t ArgRounded(lua_State *L, int position);
std::int32_t OptRounded(lua_State *L, int position, std::int32_t fallback);
// A number, or a string that converts to one; never raises.
bool ArgIsNumber(lua_State *L, int position);
std::int32_t ArgTruncated(lua_State *L, int position);
std::int32_t OptTruncated(lua_State *L, int position, std::int32_t fallback);
std::uint32_t ArgWord(lua_State *L, int position);
const char *ArgString(lua_State *L, int position, size_t *length = nullptr);
bool ArgBoolean(lua_State *L, int position);
// A string that is one of `options` (ending in nullptr): its index. Anything else is
// an argument error that lists them: "x", "y" or "y2" expected, got "z".
int ArgOption(lua_State *L, int position, const char *const options[]);
void ArgTable(lua_State *L, int position);

void PushWord(lua_State *L, std::uint32_t word);

// The length operator's value for the table at `position`.
int SequenceLength(lua_State *L, int position);

// The value on top of the stack as an element of the table argument at
// `tablePosition`; the standard argument error names that argument when the value
// is not a number (or, for ElementText, neither a string nor a number).
double ElementNumber(lua_State *L, int tablePosition);
const char *ElementText(lua_State *L, int tablePosition);
// Requires the value on top of the stack to be a table, as ElementNumber does a number.
void ElementTable(lua_State *L, int tablePosition);
bool ArgIsTable(lua_State *L, int position);
// The raw entry `key` of the table at stack index `index` (a position or a negative
// index), which must be a number; the standard argument error names argument
// `reportedPosition` otherwise. The stack is left as it was.
double EntryNumber(lua_State *L, int index, int key, int reportedPosition);

// Sequence reading: t[1] .. t[#t] by raw reads. visit(i) finds t[i] on top of the
// stack, which is popped after it returns. Both readings look for a stop as they go
// (AbortPoll): a table may hold millions of values.
template <typename Visit>
void ReadSequence(lua_State *L, int tablePosition, int length, Visit visit)
{
    AbortPoll poll(L);
    for (int i = 1; i <= length; ++i) {
        poll.Step();
        lua_rawgeti(L, tablePosition, i);
        visit(i);
        lua_pop(L, 1);
    }
}

// Traversal reading: every value in the order of `next`. visit() finds the value on
// top of the stack; when it returns a bool, false ends the walk early.
template <typename Visit>
void ReadTraversal(lua_State *L, int tablePosition, Visit visit)
{
    AbortPoll poll(L);
    lua_pushnil(L);
    while (lua_next(L, tablePosition) != 0) {
        poll.Step();
        if constexpr (std::is_same_v<decltype(visit()), bool>) {
            if (!visit()) {
                lua_pop(L, 2);
                return;
            }
        } else {
            visit();
        }
        lua_pop(L, 1);
    }
}

#pragma once

#include <QString>

struct lua_State;

// A table as one short line, for the debugger's value column and the console's
// results: `{1, 2, 3}`, `{x = 1, y = "a"}`, `{1, 2, 3, 4, … } (#100)`.
//
// The sequence 1..#t comes first, then the other entries in the table's own order.
// Strings are quoted (and cut after TablePreviewStringLimit characters), a nested
// table shows as `{…}` or `{}`, other objects by their type name. A line that would
// be longer than TablePreviewLimit characters ends in `… }` after the entries that fit,
// followed by the sequence's length when it has one, so that what is left out is
// never mistaken for the whole.
//
// Reads raw: no metamethod runs (__index, __tostring, __len), so it needs no time
// bound and raises no error; the work stops with the line, whatever the table's size.
// Uses at most four stack slots of `state`, within the free slots every C function
// and hook has, so it may read a halted interpreter's stack.

constexpr int TablePreviewLimit = 60;
constexpr int TablePreviewStringLimit = 24;

QString TablePreview(lua_State *state, int index);

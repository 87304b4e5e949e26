#pragma once

#include "arguments.h"
#include "hostpointer.h"
#include "imagelimits.h"
#include "interfacegui.h"
#include "moduleobject.h"

#include <QString>

#include <lauxlib.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <tuple>

// Most drawing functions read a few arguments of one kind and hand them to one host
// operation. The arguments are read strictly in order, so that the first bad one is
// the one reported.
template <class Value, class... Params>
int ForwardArguments(lua_State *L, void (InterfaceGUI::*operation)(Params...),
                     Value (*read)(lua_State *, int))
{
    std::array<Value, sizeof...(Params)> values{};
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = read(L, static_cast<int>(i) + 1);
    std::apply([&](auto... value) { (GetHost(L)->*operation)(value...); }, values);
    return 0;
}

// A colour is three rounded components when the first argument reads as a number,
// else a colour name.
inline int ForwardColor(lua_State *L, void (InterfaceGUI::*byComponents)(int, int, int),
                        void (InterfaceGUI::*byName)(const QString &))
{
    if (ArgIsNumber(L, 1))
        return ForwardArguments(L, byComponents, ArgRounded);
    (GetHost(L)->*byName)(ScriptText(ArgString(L, 1)));
    return 0;
}

// Refuses, with an error in the script, a bitmap the views would take seconds and
// gigabytes to make (see imagelimits.h).
inline void CheckImageSize(lua_State *L, int width, int height)
{
    if (!imagelimits::Allows(width, height))
        luaL_error(L, "a bitmap of %d x %d pixels is too large: at most %d pixels a side and %d in all",
                   width, height, imagelimits::MaxSide, int(imagelimits::MaxPixels));
}

// A side of an image a script asks to be saved at, in pixels: a whole number from 1 to
// imagelimits::MaxSide, else an argument error.
inline int ArgImageSide(lua_State *L, int position)
{
    const double side = ArgNumber(L, position);
    if (!(side >= 1 && side <= imagelimits::MaxSide && side == std::floor(side))) {
        lua_pushnumber(L, side);
        luaL_argerror(L, position, lua_pushfstring(L, "whole number from 1 to %d expected, got %s",
                                                   imagelimits::MaxSide, lua_tostring(L, -1)));
    }
    return static_cast<int>(side);
}

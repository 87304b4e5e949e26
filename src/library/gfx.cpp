/*
 * Implements the gfx functions for Lua scripts: each reads its arguments with the readers from
 * arguments.h and forwards one request to the host interface that GetHost returns. Most drawing
 * calls go through ForwardArguments. It reads truncated integers from positions 1 upward, one per
 * parameter of the host method. Polygon functions first collect every point into a QPolygon, so a
 * bad point stops the call before the host sees anything. set_size checks the bitmap size against
 * the image limits before forwarding.
 */
#include "drawingrequests.h"
#include "modulelists.h"

#include <QPolygon>
#include <QString>

// gfx: draws on the pixel graphic. Coordinates and sizes are truncated integers,
// passed on unchecked; each function forwards one request.

namespace {

InterfaceGUI *Gui(lua_State *L)
{
    return GetHost(L);
}

// A table of points {x, y}, visited in traversal order; sent only when all are read.
QPolygon ArgPolygon(lua_State *L, int position)
{
    // The argument and each of its values must be tables, else an argument error names `position`.
    // Entries 1 and 2 of each point are read raw and truncated with saturation, and any further
    // entries are ignored.
    ArgTable(L, position);
    QPolygon polygon;
    ReadTraversal(L, position, [&] {
        ElementTable(L, position);
        const int x = TruncatedInteger(EntryNumber(L, -1, 1, position));
        const int y = TruncatedInteger(EntryNumber(L, -1, 2, position));
        polygon.append(QPoint(x, y));
    });
    return polygon;
}

int gfx_set_size(lua_State *L)
{
    const int width = ArgTruncated(L, 1);
    const int height = ArgTruncated(L, 2);
    // A size the image limits refuse raises a script error here, so the host is never asked to
    // build it.
    CheckImageSize(L, width, height);
    Gui(L)->GfxSetSize(width, height);
    return 0;
}

int gfx_clear(lua_State *L)
{
    Gui(L)->GfxClear();
    return 0;
}

int gfx_draw_pnt(lua_State *L)
{
    // The number of arguments read equals the parameter count of the host method, and the first
    // bad one, in order, is the one reported.
    return ForwardArguments(L, &InterfaceGUI::GfxDrawPoint, ArgTruncated);
}

int gfx_draw_line(lua_State *L)
{
    return ForwardArguments(L, &InterfaceGUI::GfxDrawLine, ArgTruncated);
}

int gfx_draw_circle(lua_State *L)
{
    return ForwardArguments(L, &InterfaceGUI::GfxDrawCircle, ArgTruncated);
}

int gfx_draw_ellipse(lua_State *L)
{
    return ForwardArguments(L, &InterfaceGUI::GfxDrawEllipse, ArgTruncated);
}

int gfx_draw_rect(lua_State *L)
{
    return ForwardArguments(L, &InterfaceGUI::GfxDrawRect, ArgTruncated);
}

int gfx_draw_polygon(lua_State *L)
{
    Gui(L)->GfxDrawPolygon(ArgPolygon(L, 1));
    return 0;
}

int gfx_fill_circle(lua_State *L)
{
    return ForwardArguments(L, &InterfaceGUI::GfxFillCircle, ArgTruncated);
}

int gfx_fill_ellipse(lua_State *L)
{
    return ForwardArguments(L, &InterfaceGUI::GfxFillEllipse, ArgTruncated);
}

int gfx_fill_rect(lua_State *L)
{
    return ForwardArguments(L, &InterfaceGUI::GfxFillRect, ArgTruncated);
}

int gfx_fill_polygon(lua_State *L)
{
    Gui(L)->GfxFillPolygon(ArgPolygon(L, 1));
    return 0;
}

int gfx_draw_text(lua_State *L)
{
    const int x = ArgTruncated(L, 1);
    const int y = ArgTruncated(L, 2);
    // The text is read after both coordinates, so a bad coordinate is reported before a bad text.
    const QString text = ScriptText(ArgString(L, 3));
    Gui(L)->GfxDrawText(x, y, text);
    return 0;
}

int gfx_set_color(lua_State *L)
{
    // Both parameters name GfxSetColor: the member-pointer types pick the (int, int, int) overload
    // for components and the QString overload for a name.
    return ForwardColor(L, &InterfaceGUI::GfxSetColor, &InterfaceGUI::GfxSetColor);
}

int gfx_set_fill_color(lua_State *L)
{
    return ForwardColor(L, &InterfaceGUI::GfxSetFillColor, &InterfaceGUI::GfxSetFillColor);
}

int gfx_begin_update(lua_State *L)
{
    // Nothing here pairs begin_update with end_update; each call only forwards.
    Gui(L)->GfxBeginUpdate();
    return 0;
}

int gfx_end_update(lua_State *L)
{
    Gui(L)->GfxEndUpdate();
    return 0;
}

int gfx_save_img(lua_State *L)
{
    const QString fileName = ScriptFileName(ArgString(L, 1));
    Gui(L)->GfxSaveImg(fileName);
    return 0;
}

} // namespace

// The table ends with a null entry. Only the two polygon functions, which walk a table, are
// wrapped in Guarded.
extern const FunctionListEntry gfxFunctions[] = {
    {"set_size", gfx_set_size},
    {"clear", gfx_clear},
    {"draw_pnt", gfx_draw_pnt},
    {"draw_line", gfx_draw_line},
    {"draw_circle", gfx_draw_circle},
    {"draw_ellipse", gfx_draw_ellipse},
    {"draw_rect", gfx_draw_rect},
    {"draw_polygon", Guarded<gfx_draw_polygon>},
    {"fill_circle", gfx_fill_circle},
    {"fill_ellipse", gfx_fill_ellipse},
    {"fill_rect", gfx_fill_rect},
    {"fill_polygon", Guarded<gfx_fill_polygon>},
    {"draw_text", gfx_draw_text},
    {"set_color", gfx_set_color},
    {"set_fill_color", gfx_set_fill_color},
    {"begin_update", gfx_begin_update},
    {"end_update", gfx_end_update},
    {"save_img", gfx_save_img},
    {nullptr, nullptr},
};

extern const PropertyListEntry gfxProperties[] = {
    {nullptr, nullptr, nullptr},
};

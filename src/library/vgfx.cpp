/*
 * The vgfx library of script functions, which build the vector graphic: each function reads its
 * arguments from the Lua stack and hands one drawing request to the host through Gui. The polygon
 * functions first gather a whole table of points with ArgPolygon. vgfxFunctions maps the script's
 * names to these functions, and vgfxProperties holds only the null entry that ends it.
 */
#include "drawingrequests.h"
#include "modulelists.h"

#include <QPolygonF>
#include <QString>

// vgfx: builds the vector graphic. Coordinates stay real numbers, passed on
// unchanged; each function forwards one request.

namespace {

// The size that save_img uses when the script leaves it out: save_img("a.png") renders at 1280 x
// 1024, and save_img("a.png", 640) at 640 x 1024.
const int DefaultImageWidth = 1280;
const int DefaultImageHeight = 1024;

// The host, typed as InterfaceGUI, so the member pointers given to ForwardArguments and
// ForwardColor match the object they are called on.
InterfaceGUI *Gui(lua_State *L)
{
    return GetHost(L);
}

// A table of points {x, y}, visited in traversal order; sent only when all are read.
QPolygonF ArgPolygon(lua_State *L, int position)
{
    ArgTable(L, position);
    QPolygonF polygon;
    ReadTraversal(L, position, [&] {
        // Each element is taken as a table that sits on top of the stack (-1).
        ElementTable(L, position);
        // Only entries 1 and 2 of each element are read, so {3, 4} becomes the point (3, 4) and
        // {3, 4, 5} becomes that point too.
        const double x = EntryNumber(L, -1, 1, position);
        const double y = EntryNumber(L, -1, 2, position);
        polygon.append(QPointF(x, y));
    });
    // An empty table gives an empty polygon, which is passed on as it is.
    return polygon;
}

int vgfx_clear(lua_State *L)
{
    Gui(L)->VecGfxClear();
    return 0;
}

int vgfx_draw_line(lua_State *L)
{
    return ForwardArguments(L, &InterfaceGUI::VecGfxDrawLine, ArgNumber);
}

int vgfx_draw_circle(lua_State *L)
{
    return ForwardArguments(L, &InterfaceGUI::VecGfxDrawCircle, ArgNumber);
}

int vgfx_draw_ellipse(lua_State *L)
{
    return ForwardArguments(L, &InterfaceGUI::VecGfxDrawEllipse, ArgNumber);
}

int vgfx_draw_rect(lua_State *L)
{
    return ForwardArguments(L, &InterfaceGUI::VecGfxDrawRect, ArgNumber);
}

int vgfx_draw_polygon(lua_State *L)
{
    Gui(L)->VecGfxDrawPolygon(ArgPolygon(L, 1));
    return 0;
}

int vgfx_fill_circle(lua_State *L)
{
    return ForwardArguments(L, &InterfaceGUI::VecGfxFillCircle, ArgNumber);
}

int vgfx_fill_ellipse(lua_State *L)
{
    return ForwardArguments(L, &InterfaceGUI::VecGfxFillEllipse, ArgNumber);
}

int vgfx_fill_rect(lua_State *L)
{
    return ForwardArguments(L, &InterfaceGUI::VecGfxFillRect, ArgNumber);
}

int vgfx_fill_polygon(lua_State *L)
{
    Gui(L)->VecGfxFillPolygon(ArgPolygon(L, 1));
    return 0;
}

int vgfx_draw_text(lua_State *L)
{
    const double x = ArgNumber(L, 1);
    const double y = ArgNumber(L, 2);
    // The coordinates are read before the text.
    const QString text = ScriptText(ArgString(L, 3));
    Gui(L)->VecGfxDrawText(x, y, text);
    return 0;
}

int vgfx_set_color(lua_State *L)
{
    return ForwardColor(L, &InterfaceGUI::VecGfxSetColor, &InterfaceGUI::VecGfxSetColor);
}

int vgfx_set_fill_color(lua_State *L)
{
    return ForwardColor(L, &InterfaceGUI::VecGfxSetFillColor, &InterfaceGUI::VecGfxSetFillColor);
}

int vgfx_save_svg(lua_State *L)
{
    const QString fileName = ScriptFileName(ArgString(L, 1));
    Gui(L)->VecGfxSaveSvg(fileName);
    return 0;
}

int vgfx_save_img(lua_State *L)
{
    const QString fileName = ScriptFileName(ArgString(L, 1));
    // Both values are rounded, and each may be left out on its own.
    const int width = OptRounded(L, 2, DefaultImageWidth);
    const int height = OptRounded(L, 3, DefaultImageHeight);
    // The size is checked before the host is asked, so the request is only made with a size that
    // passed the check.
    CheckImageSize(L, width, height);
    Gui(L)->VecGfxSaveImg(fileName, width, height);
    return 0;
}

} // namespace

// The list ends with a null entry. Only the two polygon functions, which read a table of tables,
// are wrapped in Guarded.
extern const FunctionListEntry vgfxFunctions[] = {
    {"clear", vgfx_clear},
    {"draw_line", vgfx_draw_line},
    {"draw_circle", vgfx_draw_circle},
    {"draw_ellipse", vgfx_draw_ellipse},
    {"draw_rect", vgfx_draw_rect},
    {"draw_polygon", Guarded<vgfx_draw_polygon>},
    {"fill_circle", vgfx_fill_circle},
    {"fill_ellipse", vgfx_fill_ellipse},
    {"fill_rect", vgfx_fill_rect},
    {"fill_polygon", Guarded<vgfx_fill_polygon>},
    {"draw_text", vgfx_draw_text},
    {"set_color", vgfx_set_color},
    {"set_fill_color", vgfx_set_fill_color},
    {"save_svg", vgfx_save_svg},
    {"save_img", vgfx_save_img},
    {nullptr, nullptr},
};

// No properties: the list holds only its closing null entry.
extern const PropertyListEntry vgfxProperties[] = {
    {nullptr, nullptr, nullptr},
};

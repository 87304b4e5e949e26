#include "arguments.h"
#include "diagramaxes.h"
#include "drawingrequests.h"
#include "hostpointer.h"
#include "interfacegui.h"
#include "modulelists.h"

#include <QLatin1String>
#include <QSize>
#include <QString>
#include <QVector>

// dia: line diagrams. dia.new hands out a diagram object, its new_curve a curve
// object; both are plain tables whose methods read the names from argument 1 at
// every call, so a script that changes the names redirects the requests.

namespace {

const int DefaultYAxis = 1;

InterfaceGUI *Gui(lua_State *L)
{
    return GetHost(L);
}

QString DiagramName(lua_State *L)
{
    return GetStringField(L, 1, "diagram_name");
}

QString CurveName(lua_State *L)
{
    return GetStringField(L, 1, "curve_name");
}

void SetMethods(lua_State *L, const FunctionListEntry *methods)
{
    for (; methods->name; ++methods) {
        lua_pushcfunction(L, methods->function);
        lua_setfield(L, -2, methods->name);
    }
}

int diagram_delete(lua_State *L)
{
    Gui(L)->DiaDiagramDelete(DiagramName(L));
    return 0;
}

// The size a diagram is saved at: width and height at `position` together, or
// neither for the size the diagram shows (0 x 0 in the request).
QSize ArgSaveSize(lua_State *L, int position)
{
    if (!ArgPresent(L, position) && !ArgPresent(L, position + 1))
        return QSize(0, 0);
    const int width = ArgImageSide(L, position);
    return QSize(width, ArgImageSide(L, position + 1));
}

int diagram_save_img(lua_State *L)
{
    const QString diagram = DiagramName(L);
    const QString fileName = ScriptFileName(ArgString(L, 2));
    const QSize size = ArgSaveSize(L, 3);
    CheckImageSize(L, size.width(), size.height());
    Gui(L)->DiaDiagramSaveImg(diagram, fileName, size.width(), size.height());
    return 0;
}

// Vector graphics hold no pixels, so only the sides are bounded.
int diagram_save_svg(lua_State *L)
{
    const QString diagram = DiagramName(L);
    const QString fileName = ScriptFileName(ArgString(L, 2));
    const QSize size = ArgSaveSize(L, 3);
    Gui(L)->DiaDiagramSaveSvg(diagram, fileName, size.width(), size.height());
    return 0;
}

int diagram_save_csv(lua_State *L)
{
    const QString diagram = DiagramName(L);
    const QString fileName = ScriptFileName(ArgString(L, 2));
    Gui(L)->DiaDiagramSaveCsv(diagram, fileName);
    return 0;
}

// A missing y2 label clears the right axis's label, so that every call sets all three.
int diagram_set_axis_labels(lua_State *L)
{
    const QString diagram = DiagramName(L);
    const QString x = ScriptText(ArgString(L, 2));
    const QString y = ScriptText(ArgString(L, 3));
    const QString y2 = ArgPresent(L, 4) ? ScriptText(ArgString(L, 4)) : QString();
    Gui(L)->DiaDiagramSetAxisLabels(diagram, x, y, y2);
    return 0;
}

int diagram_set_log_scale(lua_State *L)
{
    const QString diagram = DiagramName(L);
    const int axis = ArgOption(L, 2, diagramaxes::Names);
    const bool on = ArgBoolean(L, 3);
    Gui(L)->DiaDiagramSetLogScale(diagram, QLatin1String(diagramaxes::Names[axis]), on);
    return 0;
}

int diagram_delete_all_curves(lua_State *L)
{
    Gui(L)->DiaCurveDeleteAll(DiagramName(L));
    return 0;
}

int curve_delete(lua_State *L)
{
    const QString diagram = DiagramName(L);
    const QString curve = CurveName(L);
    Gui(L)->DiaCurveDelete(diagram, curve);
    return 0;
}

// Either two tables (x values visited in traversal order, y values by the same
// count) or one table of points {x, y}; nothing is sent unless all values read.
int curve_set_data(lua_State *L)
{
    const QString diagram = DiagramName(L);
    const QString curve = CurveName(L);
    ArgTable(L, 2);
    QVector<double> x;
    QVector<double> y;
    if (ArgIsTable(L, 3)) {
        int k = 0;
        ReadTraversal(L, 2, [&] {
            x.append(ElementNumber(L, 2));
            y.append(EntryNumber(L, 3, ++k, 3));
        });
    } else {
        ReadTraversal(L, 2, [&] {
            ElementTable(L, 2);
            x.append(EntryNumber(L, -1, 1, 2));
            y.append(EntryNumber(L, -1, 2, 2));
        });
    }
    Gui(L)->DiaCurveSetData(diagram, curve, x, y);
    return 0;
}

int curve_append_data(lua_State *L)
{
    const QString diagram = DiagramName(L);
    const QString curve = CurveName(L);
    double x = 0;
    double y = 0;
    if (ArgIsTable(L, 2)) {
        x = EntryNumber(L, 2, 1, 2);
        y = EntryNumber(L, 2, 2, 2);
    } else {
        x = ArgNumber(L, 2);
        y = ArgNumber(L, 3);
    }
    Gui(L)->DiaCurveAppendData(diagram, curve, x, y);
    return 0;
}

int curve_clear_data(lua_State *L)
{
    const QString diagram = DiagramName(L);
    const QString curve = CurveName(L);
    Gui(L)->DiaCurveClearData(diagram, curve);
    return 0;
}

const FunctionListEntry curveMethods[] = {
    {"delete", curve_delete},
    {"set_data", Guarded<curve_set_data>},
    {"append_data", curve_append_data},
    {"clear_data", curve_clear_data},
    {nullptr, nullptr},
};

int diagram_new_curve(lua_State *L)
{
    const QString diagram = DiagramName(L);
    const char *curveName = ArgString(L, 2);
    const int yAxis = OptRounded(L, 3, DefaultYAxis);
    Gui(L)->DiaCurveNew(diagram, ScriptText(curveName), yAxis);

    lua_createtable(L, 0, 7);
    lua_getfield(L, 1, "diagram_name");
    lua_setfield(L, -2, "diagram_name");
    lua_pushstring(L, curveName);
    lua_setfield(L, -2, "curve_name");
    SetMethods(L, curveMethods);
    return 1;
}

} // namespace

extern const FunctionListEntry diagramMethods[] = {
    {"delete", diagram_delete},
    {"new_curve", diagram_new_curve},
    {"save_img", diagram_save_img},
    {"save_svg", diagram_save_svg},
    {"save_csv", diagram_save_csv},
    {"delete_all_curves", diagram_delete_all_curves},
    {"set_axis_labels", diagram_set_axis_labels},
    {"set_log_scale", diagram_set_log_scale},
    {nullptr, nullptr},
};

namespace {

int dia_new(lua_State *L)
{
    const char *name = ArgString(L, 1);
    Gui(L)->DiaDiagramNew(ScriptText(name));

    lua_createtable(L, 0, 9);
    lua_pushstring(L, name);
    lua_setfield(L, -2, "diagram_name");
    SetMethods(L, diagramMethods);
    return 1;
}

int dia_delete_all(lua_State *L)
{
    Gui(L)->DiaDiagramDeleteAll();
    return 0;
}

} // namespace

extern const FunctionListEntry diaFunctions[] = {
    {"new", dia_new},
    {"delete_all", dia_delete_all},
    {nullptr, nullptr},
};

extern const PropertyListEntry diaProperties[] = {
    {nullptr, nullptr, nullptr},
};

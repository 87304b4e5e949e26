#pragma once

// The requests a script makes of the result views, declared once. InterfaceGUI's
// operations, LuaThread's overrides, signals and emission bodies, the receivers'
// slots and the test recorders are all expanded from these rows, so adding a request
// is one row here plus its behaviour: the Lua function that makes it and the view
// method named in the row.
//
// REQUEST(group, request, parameters, arguments, values, method)
//   group, request  together the operation's name (Gfx, DrawLine: GfxDrawLine); the
//                   signal is Signal + name, the receiving slot Slot + name
//   parameters      the parameter list, with the names the signals carry
//   arguments       the same names as an argument list
//   values          how many values the request carries besides itself: its cost in
//                   the request queue (see GuiRequestQueue), so huge data is bounded
//   method          the method of the group's view that carries the request out
//
// A diagram saved at width 0 and height 0 is saved at the size the diagram shows.
//
// PAIR(REQUEST, group, request, method) is a colour request that comes in two forms,
// by colour name and by red, green and blue. The interface lists the name form first
// and the signals the components form first; ORVELLE_NAME_FIRST and
// ORVELLE_COMPONENTS_FIRST expand a pair in either order.
//
// The rows of a group are in the order of the interface and of the signals.

#define ORVELLE_TABLE_REQUESTS(REQUEST, PAIR)                                                         \
    REQUEST(Table, Clear, (), (), 0, clear)                                                           \
    REQUEST(Table, SetSize, (int rows, int columns), (rows, columns), 0, setSize)                     \
    REQUEST(Table, SetValue, (int row, int column, const QString &value), (row, column, value), 0,    \
            setValue)                                                                                 \
    REQUEST(Table, SetValuesInRow, (int row, const QList<QString> &valueList), (row, valueList),      \
            valueList.size(), setValuesInRow)                                                         \
    REQUEST(Table, SetValuesInColumn, (int column, const QList<QString> &valueList),                  \
            (column, valueList), valueList.size(), setValuesInColumn)                                 \
    REQUEST(Table, SaveCsv, (const QString &fileName), (fileName), 0, writeCsv)

#define ORVELLE_GFX_REQUESTS(REQUEST, PAIR)                                                           \
    REQUEST(Gfx, Clear, (), (), 0, clear)                                                             \
    REQUEST(Gfx, SetSize, (int x, int y), (x, y), 0, setSize)                                         \
    REQUEST(Gfx, DrawPoint, (int x, int y), (x, y), 0, drawPoint)                                     \
    REQUEST(Gfx, DrawLine, (int x1, int y1, int x2, int y2), (x1, y1, x2, y2), 0, drawLine)           \
    REQUEST(Gfx, DrawCircle, (int x, int y, int r), (x, y, r), 0, drawCircle)                         \
    REQUEST(Gfx, DrawEllipse, (int x, int y, int rx, int ry), (x, y, rx, ry), 0, drawEllipse)         \
    REQUEST(Gfx, DrawRect, (int x, int y, int w, int h), (x, y, w, h), 0, drawRect)                   \
    REQUEST(Gfx, DrawPolygon, (const QPolygon &polygon), (polygon), polygon.size(), drawPolygon)      \
    REQUEST(Gfx, FillCircle, (int x, int y, int r), (x, y, r), 0, fillCircle)                         \
    REQUEST(Gfx, FillEllipse, (int x, int y, int rx, int ry), (x, y, rx, ry), 0, fillEllipse)         \
    REQUEST(Gfx, FillRect, (int x, int y, int w, int h), (x, y, w, h), 0, fillRect)                   \
    REQUEST(Gfx, FillPolygon, (const QPolygon &polygon), (polygon), polygon.size(), fillPolygon)      \
    REQUEST(Gfx, DrawText, (int x, int y, const QString &text), (x, y, text), 0, drawText)            \
    PAIR(REQUEST, Gfx, SetColor, setColor)                                                            \
    PAIR(REQUEST, Gfx, SetFillColor, setFillColor)                                                    \
    REQUEST(Gfx, BeginUpdate, (), (), 0, beginUpdate)                                                 \
    REQUEST(Gfx, EndUpdate, (), (), 0, endUpdate)                                                     \
    REQUEST(Gfx, SaveImg, (const QString &fileName), (fileName), 0, saveImage)

#define ORVELLE_DIA_REQUESTS(REQUEST, PAIR)                                                           \
    REQUEST(Dia, DiagramNew, (const QString &diagramName), (diagramName), 0, newDiagram)              \
    REQUEST(Dia, DiagramDelete, (const QString &diagramName), (diagramName), 0, deleteDiagram)        \
    REQUEST(Dia, DiagramSaveImg,                                                                      \
            (const QString &diagramName, const QString &fileName, int width, int height),             \
            (diagramName, fileName, width, height), 0, saveImage)                                     \
    REQUEST(Dia, DiagramSaveCsv, (const QString &diagramName, const QString &fileName),               \
            (diagramName, fileName), 0, saveCsv)                                                      \
    REQUEST(Dia, DiagramDeleteAll, (), (), 0, deleteAllDiagrams)                                      \
    REQUEST(Dia, CurveNew, (const QString &diagramName, const QString &curveName, int yAxis),         \
            (diagramName, curveName, yAxis), 0, newCurve)                                             \
    REQUEST(Dia, CurveDelete, (const QString &diagramName, const QString &curveName),                 \
            (diagramName, curveName), 0, deleteCurve)                                                 \
    REQUEST(Dia, CurveDeleteAll, (const QString &diagramName), (diagramName), 0, deleteAllCurves)     \
    REQUEST(Dia, CurveClearData, (const QString &diagramName, const QString &curveName),              \
            (diagramName, curveName), 0, clearData)                                                   \
    REQUEST(Dia, CurveSetData,                                                                        \
            (const QString &diagramName, const QString &curveName, const QVector<double> &x,          \
             const QVector<double> &y),                                                               \
            (diagramName, curveName, x, y), x.size() + y.size(), setData)                             \
    REQUEST(Dia, CurveAppendData,                                                                     \
            (const QString &diagramName, const QString &curveName, double x, double y),               \
            (diagramName, curveName, x, y), 0, appendData)

#define ORVELLE_VECGFX_REQUESTS(REQUEST, PAIR)                                                        \
    REQUEST(VecGfx, Clear, (), (), 0, clear)                                                          \
    PAIR(REQUEST, VecGfx, SetColor, setColor)                                                         \
    PAIR(REQUEST, VecGfx, SetFillColor, setFillColor)                                                 \
    REQUEST(VecGfx, DrawLine, (qreal x1, qreal y1, qreal x2, qreal y2), (x1, y1, x2, y2), 0,          \
            drawLine)                                                                                 \
    REQUEST(VecGfx, DrawCircle, (qreal x, qreal y, qreal r), (x, y, r), 0, drawCircle)                \
    REQUEST(VecGfx, DrawEllipse, (qreal x, qreal y, qreal rx, qreal ry), (x, y, rx, ry), 0,           \
            drawEllipse)                                                                              \
    REQUEST(VecGfx, DrawRect, (qreal x, qreal y, qreal w, qreal h), (x, y, w, h), 0, drawRect)        \
    REQUEST(VecGfx, DrawPolygon, (const QPolygonF &polygon), (polygon), polygon.size(), drawPolygon)  \
    REQUEST(VecGfx, FillCircle, (qreal x, qreal y, qreal r), (x, y, r), 0, fillCircle)                \
    REQUEST(VecGfx, FillEllipse, (qreal x, qreal y, qreal rx, qreal ry), (x, y, rx, ry), 0,           \
            fillEllipse)                                                                              \
    REQUEST(VecGfx, FillRect, (qreal x, qreal y, qreal w, qreal h), (x, y, w, h), 0, fillRect)        \
    REQUEST(VecGfx, FillPolygon, (const QPolygonF &polygon), (polygon), polygon.size(), fillPolygon)  \
    REQUEST(VecGfx, DrawText, (qreal x, qreal y, const QString &text), (x, y, text), 0, drawText)     \
    REQUEST(VecGfx, SaveImg, (const QString &fileName, int width, int height),                        \
            (fileName, width, height), 0, renderImage)                                                \
    REQUEST(VecGfx, SaveSvg, (const QString &fileName), (fileName), 0, writeSvg)

// Every request, group after group in the order of the interface.
// Requests added after the first set, behind it, so that the first set keeps its order.
#define ORVELLE_ADDED_REQUESTS(REQUEST, PAIR)                                                         \
    REQUEST(Dia, DiagramSaveSvg,                                                                      \
            (const QString &diagramName, const QString &fileName, int width, int height),             \
            (diagramName, fileName, width, height), 0, saveSvg)                                       \
    REQUEST(Dia, DiagramSetAxisLabels,                                                                \
            (const QString &diagramName, const QString &xLabel, const QString &yLabel,                \
             const QString &y2Label),                                                                 \
            (diagramName, xLabel, yLabel, y2Label), 0, setAxisLabels)                                 \
    REQUEST(Dia, DiagramSetLogScale, (const QString &diagramName, const QString &axis, bool on),      \
            (diagramName, axis, on), 0, setLogScale)

#define ORVELLE_GUI_REQUESTS(REQUEST, PAIR)                                                           \
    ORVELLE_TABLE_REQUESTS(REQUEST, PAIR)                                                             \
    ORVELLE_GFX_REQUESTS(REQUEST, PAIR)                                                               \
    ORVELLE_DIA_REQUESTS(REQUEST, PAIR)                                                               \
    ORVELLE_VECGFX_REQUESTS(REQUEST, PAIR)                                                            \
    ORVELLE_ADDED_REQUESTS(REQUEST, PAIR)

#define ORVELLE_BY_COLOUR_NAME(REQUEST, group, request, method)                                       \
    REQUEST(group, request, (const QString &name), (name), 0, method)
#define ORVELLE_BY_COLOUR_COMPONENTS(REQUEST, group, request, method)                                 \
    REQUEST(group, request, (int red, int green, int blue), (red, green, blue), 0, method)

#define ORVELLE_NAME_FIRST(REQUEST, group, request, method)                                           \
    ORVELLE_BY_COLOUR_NAME(REQUEST, group, request, method)                                           \
    ORVELLE_BY_COLOUR_COMPONENTS(REQUEST, group, request, method)
#define ORVELLE_COMPONENTS_FIRST(REQUEST, group, request, method)                                     \
    ORVELLE_BY_COLOUR_COMPONENTS(REQUEST, group, request, method)                                     \
    ORVELLE_BY_COLOUR_NAME(REQUEST, group, request, method)

// Ready-made expansions for a REQUEST argument.
#define ORVELLE_REQUEST_SLOT(group, request, parameters, arguments, values, method)                   \
    void Slot##group##request parameters;
#define ORVELLE_REQUEST_COUNT(group, request, parameters, arguments, values, method) +1

// The number of requests, for the checks that every one of them arrives.
constexpr int GuiRequestCount = 0 ORVELLE_GUI_REQUESTS(ORVELLE_REQUEST_COUNT, ORVELLE_NAME_FIRST);

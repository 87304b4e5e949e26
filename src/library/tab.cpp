#include "arguments.h"
#include "hostpointer.h"
#include "interfacegui.h"
#include "modulelists.h"

#include <QList>
#include <QString>

// tab: fills the result table. Each function forwards one request; rows and columns
// are counted from 1 as the script gives them.

namespace {

// The values of the table argument at `position` as texts, in traversal order;
// numbers in their Lua string form.
QList<QString> ReadTexts(lua_State *L, int position)
{
    ArgTable(L, position);
    QList<QString> texts;
    ReadTraversal(L, position, [&] { texts.append(ScriptText(ElementText(L, position))); });
    return texts;
}

int ArgRow(lua_State *L, int position)
{
    const int row = ArgRounded(L, position);
    if (row < 1)
        LibraryError(L, "row must be greater than 0");
    return row;
}

int ArgColumn(lua_State *L, int position)
{
    const int column = ArgRounded(L, position);
    if (column < 1)
        LibraryError(L, "column must be greater than 0");
    return column;
}

int tab_clear(lua_State *L)
{
    GetHost(L)->TableClear();
    return 0;
}

int tab_set_size(lua_State *L)
{
    const int rows = ArgRounded(L, 1);
    const int columns = ArgRounded(L, 2);
    GetHost(L)->TableSetSize(rows, columns);
    return 0;
}

int tab_set_value(lua_State *L)
{
    // The row is checked before the column is read, so a bad row is the one reported
    // whatever the column holds.
    const int row = ArgRow(L, 1);
    const int column = ArgColumn(L, 2);
    const QString value = ScriptText(ArgString(L, 3));
    GetHost(L)->TableSetValue(row, column, value);
    return 0;
}

int tab_set_row_values(lua_State *L)
{
    const int row = ArgRow(L, 1);
    const QList<QString> values = ReadTexts(L, 2);
    GetHost(L)->TableSetValuesInRow(row, values);
    return 0;
}

int tab_set_column_values(lua_State *L)
{
    const int column = ArgColumn(L, 1);
    const QList<QString> values = ReadTexts(L, 2);
    GetHost(L)->TableSetValuesInColumn(column, values);
    return 0;
}

int tab_save_csv(lua_State *L)
{
    const QString fileName = ScriptFileName(ArgString(L, 1));
    GetHost(L)->TableSaveCsv(fileName);
    return 0;
}

} // namespace

extern const FunctionListEntry tabFunctions[] = {
    {"clear", tab_clear},
    {"set_size", tab_set_size},
    {"set_value", tab_set_value},
    {"set_row_values", Guarded<tab_set_row_values>},
    {"set_column_values", Guarded<tab_set_column_values>},
    {"save_csv", tab_save_csv},
    {nullptr, nullptr},
};

extern const PropertyListEntry tabProperties[] = {
    {nullptr, nullptr, nullptr},
};

/*
 * Turns a table the debugger read into an x/y curve or into rows of cell texts. Both functions
 * first pass on any problem the table already carries, and on failure return nothing but the
 * problem.
 */
#include "tableplot.h"

#include "debugvalues.h"

namespace {

// Only double cells count; an empty list passes.
bool allNumbers(const QVariantList &cells)
{
    for (const QVariant &cell : cells) {
        if (cell.userType() != QMetaType::Double)
            return false;
    }
    return true;
}

QVector<double> numbers(const QVariantList &cells)
{
    QVector<double> values;
    values.reserve(cells.size());
    for (const QVariant &cell : cells)
        values.append(cell.toDouble());
    return values;
}

const QString NoCurve = QStringLiteral(
    "a plot needs an array of numbers, an array of two-number pairs or two equally long arrays of numbers");

} // namespace

PlotData plotDataOf(const TableArray &array)
{
    PlotData data;
    if (!array.problem.isEmpty()) {
        data.problem = array.problem;
        return data;
    }
    // Flat array: {3, 5} gives x 1, 2 and y 3, 5.
    if (!array.nested) {
        for (int i = 0; i < array.rows.size(); ++i) {
            if (!allNumbers(array.rows[i])) {
                // Cleared so no partial curve goes out beside the problem.
                data = PlotData();
                data.problem = QStringLiteral("element %1 is not a number").arg(i + 1);
                return data;
            }
            data.x.append(i + 1);
            data.y.append(array.rows[i].first().toDouble());
        }
        return data;
    }
    // Tried before pairs, so {{1,2},{3,4}} gives x 1, 2 and y 3, 4.
    const bool twoArrays = array.rows.size() == 2 && array.rows[0].size() == array.rows[1].size() &&
                           !array.rows[0].isEmpty() && allNumbers(array.rows[0]) && allNumbers(array.rows[1]);
    if (twoArrays) {
        data.x = numbers(array.rows[0]);
        data.y = numbers(array.rows[1]);
        return data;
    }
    // Otherwise every row must be a two-number pair; an empty nested table yields no points and no
    // problem.
    for (const QVariantList &row : array.rows) {
        if (row.size() != 2 || !allNumbers(row)) {
            data = PlotData();
            data.problem = NoCurve;
            return data;
        }
        data.x.append(row[0].toDouble());
        data.y.append(row[1].toDouble());
    }
    return data;
}

TableCells tableCellsOf(const TableArray &array)
{
    TableCells cells;
    if (!array.problem.isEmpty()) {
        cells.problem = array.problem;
        return cells;
    }
    if (!array.nested) {
        cells.problem = QStringLiteral("a table needs an array of arrays");
        return cells;
    }
    for (const QVariantList &row : array.rows) {
        QStringList texts;
        for (const QVariant &cell : row)
            texts << (cell.userType() == QMetaType::Double ? NumberText(cell.toDouble()) : cell.toString());
        // Rows keep their own lengths; {{1},{2,3}} gives 2 columns.
        cells.columns = std::max(cells.columns, int(texts.size()));
        cells.rows << texts;
    }
    return cells;
}

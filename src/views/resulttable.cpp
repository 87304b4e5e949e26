#include "resulttable.h"

#include <QFile>
#include <QTableWidget>
#include <QTextStream>

ResultTable::ResultTable(QTableWidget *tableWidget)
    : table(tableWidget)
{
}

bool ResultTable::contains(int row, int column) const
{
    return row >= 1 && row <= table->rowCount() && column >= 1 && column <= table->columnCount();
}

void ResultTable::clear()
{
    table->clearContents();
}

void ResultTable::setSize(int rows, int columns)
{
    const qint64 newRows = rows >= 0 ? rows : table->rowCount();
    const qint64 newColumns = columns >= 0 ? columns : table->columnCount();
    if (qMax<qint64>(newRows, 1) * qMax<qint64>(newColumns, 1) > MaxCells)
        return;
    if (rows >= 0)
        table->setRowCount(rows);
    if (columns >= 0)
        table->setColumnCount(columns);
}

void ResultTable::setValue(int row, int column, const QString &value)
{
    if (contains(row, column))
        table->setItem(row - 1, column - 1, new QTableWidgetItem(value));
}

void ResultTable::setValuesInRow(int row, const QList<QString> &valueList)
{
    if (!contains(row, 1))
        return;
    const int count = qMin(table->columnCount(), valueList.size());
    for (int i = 0; i < count; ++i)
        table->setItem(row - 1, i, new QTableWidgetItem(valueList.at(i)));
}

void ResultTable::setValuesInColumn(int column, const QList<QString> &valueList)
{
    if (!contains(1, column))
        return;
    const int count = qMin(table->rowCount(), valueList.size());
    for (int i = 0; i < count; ++i)
        table->setItem(i, column - 1, new QTableWidgetItem(valueList.at(i)));
}

void ResultTable::writeCsv(const QString &fileName) const
{
    // No text mode: line feeds go out as they are, without carriage returns.
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    QTextStream stream(&file);
    for (int row = 0; row < table->rowCount(); ++row) {
        for (int column = 0; column < table->columnCount(); ++column) {
            if (column > 0)
                stream << '\t';
            if (const QTableWidgetItem *cell = table->item(row, column))
                stream << cell->text();
        }
        stream << '\n';
    }
}

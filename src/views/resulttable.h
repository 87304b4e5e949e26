#pragma once

#include <QList>
#include <QtGlobal>
#include <QString>

class QTableWidget;

// The Table page's logic: carries out the scripts' table requests on the window's
// table widget and writes it as a tab-separated file. Positions from scripts are
// 1-based; anything outside the table's current size is dropped, the table never
// grows by itself.
class ResultTable
{
public:
    // The table widget keeps one slot per cell and per header section in flat
    // arrays; a size beyond this many would exhaust memory and end the program, so
    // such a size request is dropped as a whole.
    static constexpr qint64 MaxCells = qint64(1) << 24;

    explicit ResultTable(QTableWidget *table);

    void clear();
    // A negative count leaves that dimension as it is.
    void setSize(int rows, int columns);
    void setValue(int row, int column, const QString &value);
    void setValuesInRow(int row, const QList<QString> &valueList);
    void setValuesInColumn(int column, const QList<QString> &valueList);

    // One line per row, fields separated by single tabs, no quoting; a file that
    // cannot be opened is silently not written.
    void writeCsv(const QString &fileName) const;

private:
    bool contains(int row, int column) const;

    QTableWidget *const table;
};

#pragma once

#include <QList>
#include <QString>

class QTableWidget;

// The Table page's logic: carries out the scripts' table requests on the window's
// table widget and writes it as a tab-separated file. Positions from scripts are
// 1-based; anything outside the table's current size is dropped, the table never
// grows by itself.
class ResultTable
{
public:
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

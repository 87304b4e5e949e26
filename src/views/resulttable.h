#pragma once

#include "saveoutcome.h"
#include <QElapsedTimer>
#include <QList>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QtGlobal>

class QTableWidget;

// The Table page's logic: carries out the scripts' table requests on the window's
// table widget and writes it as a tab-separated file. Positions from scripts are
// 1-based; anything outside the table's current size is dropped, the table never
// grows by itself.
//
// Column widths follow the contents: after a run of requests (once control is back
// in the event loop, at most a few times a second) each column is fitted to the rows
// in view and a bounded number of others, so a huge table stays quick to fill. A
// width the user set by dragging a header stays as set.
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
    SaveOutcome writeCsv(const QString &fileName) const;

    // The fitting's bounds: rows looked at per column, fewer when many columns share
    // the cells looked at in one fit, the columns fitted at all, and the widest a
    // column is made, in average characters.
    static constexpr int FittedRows = 300;
    static constexpr int FittedCells = 20000;
    static constexpr int FittedColumns = 500;
    static constexpr int WidestColumnCharacters = 60;
    // Fits run at most this often while a script keeps filling the table.
    static constexpr int FitIntervalMs = 200;

private:
    bool contains(int row, int column) const;
    void contentsChanged();
    void fitColumns();
    void rememberUserWidth(int column);

    QTableWidget *const table;
    QTimer fitTimer;
    QElapsedTimer sinceLastFit;
    QSet<int> userSizedColumns;
    bool fitting = false;
};

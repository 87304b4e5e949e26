#include "resulttable.h"

#include "wholefile.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTextStream>

#include <iterator>
#include <vector>

ResultTable::ResultTable(QTableWidget *tableWidget)
    : table(tableWidget)
{
    fitTimer.setSingleShot(true);
    QObject::connect(&fitTimer, &QTimer::timeout, table, [this] { fitColumns(); });
    QObject::connect(table->horizontalHeader(), &QHeaderView::sectionResized, table,
                     [this](int column) { rememberUserWidth(column); });
}

void ResultTable::contentsChanged()
{
    if (fitTimer.isActive())
        return;
    // A zero delay lets the rest of the batch of requests land before the fit.
    const qint64 elapsed = sinceLastFit.isValid() ? sinceLastFit.elapsed() : FitIntervalMs;
    fitTimer.start(int(qMax<qint64>(0, FitIntervalMs - elapsed)));
}

void ResultTable::fitColumns()
{
    const QScopedValueRollback<bool> ownResize(fitting, true);
    sinceLastFit.start();
    QHeaderView *header = table->horizontalHeader();
    const int widest = table->fontMetrics().averageCharWidth() * WidestColumnCharacters;
    const QAbstractItemView *view = table;
    const int columns = qMin(table->columnCount(), FittedColumns);
    // The rows in view come first, then those around them, up to this many.
    header->setResizeContentsPrecision(qBound(1, FittedCells / qMax(columns, 1), FittedRows));
    for (int column = 0; column < columns; ++column) {
        if (userSizedColumns.contains(column))
            continue;
        const int hint = qMax(view->sizeHintForColumn(column), header->sectionSizeHint(column));
        header->resizeSection(column, qMin(hint, widest));
    }
}

void ResultTable::rememberUserWidth(int column)
{
    if (!fitting)
        userSizedColumns.insert(column);
}

bool ResultTable::contains(int row, int column) const
{
    return row >= 1 && row <= table->rowCount() && column >= 1 && column <= table->columnCount();
}

void ResultTable::clear()
{
    table->clearContents();
    contentsChanged();
}

void ResultTable::setSize(int rows, int columns)
{
    const int oldRows = table->rowCount();
    const int oldColumns = table->columnCount();
    const int newRows = rows >= 0 ? rows : oldRows;
    const int newColumns = columns >= 0 ? columns : oldColumns;
    if (qMax<qint64>(newRows, 1) * qMax<qint64>(newColumns, 1) > MaxCells)
        return;
    contentsChanged();
    if (newColumns == oldColumns) {
        table->setRowCount(newRows);
        return;
    }
    // The widget inserts and removes columns row by row in one flat array, which is
    // quadratic in the row count (minutes for 2^18 rows). Without rows a column
    // change is one block, and so is adding the rows afterwards; the items that stay
    // inside the new size are taken out and put back.
    const int keptRows = qMin(oldRows, newRows);
    const int keptColumns = qMin(oldColumns, newColumns);
    struct KeptItem
    {
        int row;
        int column;
        QTableWidgetItem *item;
    };
    std::vector<KeptItem> kept;
    QAbstractItemModel *model = table->model();
    {
        // One change per cell would reach the view; the rows' removal tells it all.
        const QSignalBlocker quiet(model);
        for (int row = 0; row < keptRows; ++row) {
            for (int column = 0; column < keptColumns; ++column) {
                if (table->item(row, column) != nullptr)
                    kept.push_back({row, column, table->takeItem(row, column)});
            }
        }
    }
    for (auto column = userSizedColumns.begin(); column != userSizedColumns.end();)
        column = *column >= newColumns ? userSizedColumns.erase(column) : std::next(column);
    table->setRowCount(0);
    table->setColumnCount(newColumns);
    table->setRowCount(newRows);
    if (kept.empty())
        return;
    {
        const QSignalBlocker quiet(model);
        for (const KeptItem &entry : kept)
            table->setItem(entry.row, entry.column, entry.item);
    }
    emit model->dataChanged(model->index(0, 0), model->index(keptRows - 1, keptColumns - 1));
}

void ResultTable::setValue(int row, int column, const QString &value)
{
    if (!contains(row, column))
        return;
    table->setItem(row - 1, column - 1, new QTableWidgetItem(value));
    contentsChanged();
}

void ResultTable::setValuesInRow(int row, const QList<QString> &valueList)
{
    if (!contains(row, 1))
        return;
    const int count = qMin(table->columnCount(), valueList.size());
    for (int i = 0; i < count; ++i)
        table->setItem(row - 1, i, new QTableWidgetItem(valueList.at(i)));
    contentsChanged();
}

void ResultTable::setValuesInColumn(int column, const QList<QString> &valueList)
{
    if (!contains(1, column))
        return;
    const int count = qMin(table->rowCount(), valueList.size());
    for (int i = 0; i < count; ++i)
        table->setItem(i, column - 1, new QTableWidgetItem(valueList.at(i)));
    contentsChanged();
}

SaveOutcome ResultTable::writeCsv(const QString &fileName) const
{
    // No text mode: line feeds go out as they are, without carriage returns.
    return SaveOutcome::OfWrite(WholeFile::write(fileName, [this](QIODevice &device) {
        QTextStream stream(&device);
        for (int row = 0; row < table->rowCount(); ++row) {
            for (int column = 0; column < table->columnCount(); ++column) {
                if (column > 0)
                    stream << '\t';
                if (const QTableWidgetItem *cell = table->item(row, column))
                    stream << cell->text();
            }
            stream << '\n';
        }
        stream.flush();
        return stream.status() == QTextStream::Ok;
    }));
}

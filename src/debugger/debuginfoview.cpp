/*
 * Turns what the debugger reads of a halted script into the Call Stack table and the Variables and
 * Watch trees, loading large tables a part at a time. A table's item holds its key in Qt::UserRole
 * of column 0 and a "..." placeholder child. On expansion, entriesToLoad names the range to fetch,
 * tablePathOf or unexpandedWatchPath locate the table, and showTableEntries replaces the
 * placeholder with the entries. Entries past those shown hide behind a "… N more" row, which
 * stores the index of its first hidden entry and expands the same way.
 */
#include "debuginfoview.h"

#include <QHeaderView>
#include <QFileInfo>
#include <QTableWidget>
#include <QTreeWidget>

#include <algorithm>

namespace {

// Only a "..." item with empty value and type columns counts as a placeholder, so a real entry
// named "..." does not.
const QString PlaceholderText = QStringLiteral("...");
// A "… N more" row holds the index of the first entry it stands for.
constexpr int MoreRowRole = Qt::UserRole + 1;
// The colour of the error line in the editor.
const QColor ErrorFrameColor(0xff, 0xd8, 0xd8);

void addPlaceholder(QTreeWidgetItem *item)
{
    item->addChild(new QTreeWidgetItem(QStringList{PlaceholderText}));
}

QTreeWidgetItem *makeEntryItem(const VariableEntry &entry)
{
    auto *item = new QTreeWidgetItem(QStringList{entry.name, entry.value, entry.type});
    if (entry.type == QLatin1String("table")) {
        addPlaceholder(item);
        item->setData(0, Qt::UserRole, entry.key);
    }
    return item;
}

bool isPlaceholder(const QTreeWidgetItem *item)
{
    return item->text(0) == PlaceholderText && item->text(1).isEmpty() && item->text(2).isEmpty();
}

bool hasOnlyPlaceholder(const QTreeWidgetItem *item)
{
    return item->childCount() == 1 && isPlaceholder(item->child(0));
}

QTreeWidgetItem *makeMoreRow(int next, int left)
{
    auto *item = new QTreeWidgetItem(QStringList{QStringLiteral("%1 %2 more").arg(QChar(0x2026)).arg(left)});
    item->setData(0, MoreRowRole, next);
    addPlaceholder(item);
    return item;
}

} // namespace

void setUpValueTree(QTreeWidget *tree, const QStringList &headers)
{
    tree->setColumnCount(headers.size());
    tree->setHeaderLabels(headers);
    QHeaderView *header = tree->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    // Type names are short; the value has what they leave.
    header->setSectionResizeMode(2, QHeaderView::ResizeToContents);
}

void setUpCallStackTable(QTableWidget *table)
{
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
}

void fillCallStackTable(QTableWidget *table, const QList<CallStackEntry> &stack, const QString &haltError)
{
    table->clear();
    table->setRowCount(stack.size());
    table->setHorizontalHeaderLabels({QStringLiteral("function"), QStringLiteral("line")});
    for (int row = 0; row < stack.size(); ++row) {
        const QString function = stack[row].mainChunk ? QStringLiteral("main chunk") : stack[row].function;
        // Frames of another file than the script name it.
        QString line = QString::number(stack[row].line);
        if (!stack[row].file.isEmpty())
            line = QFileInfo(stack[row].file).fileName() + QLatin1Char(':') + line;
        // The first item goes to column 0 and the second to column 1, since column 0 of the row is
        // empty only before the first.
        for (auto *item : {new QTableWidgetItem(function), new QTableWidgetItem(line)}) {
            item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            table->setItem(row, table->item(row, 0) == nullptr ? 0 : 1, item);
        }
    }
    if (haltError.isEmpty() || stack.isEmpty())
        return;
    for (int column = 0; column < 2; ++column) {
        QTableWidgetItem *item = table->item(0, column);
        item->setBackground(ErrorFrameColor);
        item->setToolTip(QStringLiteral("halted at error: ") + haltError);
    }
}

VariablesRoots fillVariablesTree(QTreeWidget *tree, const QList<VariableEntry> &locals,
                                 const QList<VariableEntry> &globals, const QSet<QString> &hiddenGlobals)
{
    tree->clear();
    VariablesRoots roots;
    roots.global = new QTreeWidgetItem(QStringList{QStringLiteral("global")});
    roots.local = new QTreeWidgetItem(QStringList{QStringLiteral("local")});
    for (const VariableEntry &entry : globals) {
        if (!hiddenGlobals.contains(entry.name))
            roots.global->addChild(makeEntryItem(entry));
    }
    for (const VariableEntry &entry : locals)
        roots.local->addChild(makeEntryItem(entry));
    tree->addTopLevelItem(roots.local);
    tree->addTopLevelItem(roots.global);
    roots.local->setExpanded(true);
    roots.global->setExpanded(true);
    return roots;
}

bool isMoreRow(const QTreeWidgetItem *item)
{
    return item->data(0, MoreRowRole).isValid();
}

// An unloaded table asks for 51 entries from index 0 (FirstExpandedEntries + 1), and a "… N more"
// row asks for 101 from its stored index. Loaded items and plain values get nothing.
std::optional<EntryRange> entriesToLoad(const QTreeWidgetItem *item)
{
    if (!hasOnlyPlaceholder(item))
        return std::nullopt;
    if (isMoreRow(item))
        return EntryRange{item->data(0, MoreRowRole).toInt(), MoreExpandedEntries + 1};
    return EntryRange{0, FirstExpandedEntries + 1};
}

const QTreeWidgetItem *tableItemOf(const QTreeWidgetItem *item)
{
    return isMoreRow(item) ? item->parent() : item;
}

TablePath tablePathOf(const QTreeWidgetItem *item)
{
    TablePath path;
    // Keys run from just below the top-level item down to `item`; the top-level item's own key is
    // left out.
    for (; item->parent() != nullptr; item = item->parent())
        path.keys.prepend(item->data(0, Qt::UserRole));
    path.root = item;
    return path;
}

void showTableEntries(QTreeWidgetItem *item, const TableEntries &part)
{
    // A "… N more" row is deleted and its entries go where it stood, so a caller must not use that
    // item afterwards. A first expansion drops the placeholder and inserts at 0.
    auto *table = const_cast<QTreeWidgetItem *>(tableItemOf(item));
    int at = 0;
    if (item != table) {
        at = table->indexOfChild(item);
        delete item;
    } else {
        qDeleteAll(item->takeChildren());
    }
    // With total 300, the first part shows 50 and "… 250 more" at 50, then 100 with "… 150 more",
    // then 100 with "… 50 more", and last the 50 left. When left is at most step + 1 all fetched
    // entries show, so total 51 shows 51 with no row.
    const int step = part.first == 0 ? FirstExpandedEntries : MoreExpandedEntries;
    const int left = part.total - part.first;
    const int shown = left <= step + 1 ? part.entries.size() : std::min(step, part.entries.size());
    QList<QTreeWidgetItem *> rows;
    for (int i = 0; i < shown; ++i)
        rows << makeEntryItem(part.entries[i]);
    if (left - shown > 0)
        rows << makeMoreRow(part.first + shown, left - shown);
    // The rows are inserted before the spanning below, since setFirstColumnSpanned does nothing
    // for an item not yet in a tree.
    table->insertChildren(at, rows);
    // Its text reads across the row, not cut at the name column's width.
    if (left - shown > 0)
        rows.last()->setFirstColumnSpanned(true);
}

void fillWatchTree(QTreeWidget *tree, const QStringList &expressions, const QList<VariableEntry> &values)
{
    tree->clear();
    for (int i = 0; i < expressions.size(); ++i) {
        // Expressions past the last value get an item with the expression alone. A value's item
        // keeps its value and type, but its name column is replaced by the expression.
        QTreeWidgetItem *item = i < values.size() ? makeEntryItem(values[i])
                                                  : new QTreeWidgetItem(QStringList{expressions[i]});
        item->setText(0, expressions[i]);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        tree->addTopLevelItem(item);
    }
}

std::optional<WatchPath> unexpandedWatchPath(const QTreeWidgetItem *item)
{
    if (!entriesToLoad(item))
        return std::nullopt;
    // The top-level watch item's key is missing from the list tablePathOf returns, so it is put
    // first; for an unexpanded watch itself it is the only key.
    const TablePath below = tablePathOf(tableItemOf(item));
    WatchPath path;
    path.watch = below.root->treeWidget()->indexOfTopLevelItem(const_cast<QTreeWidgetItem *>(below.root));
    path.keys = below.keys;
    path.keys.prepend(below.root->data(0, Qt::UserRole));
    return path;
}

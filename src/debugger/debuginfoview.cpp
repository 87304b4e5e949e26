#include "debuginfoview.h"

#include <QTableWidget>
#include <QTreeWidget>

namespace {

const QString PlaceholderText = QStringLiteral("...");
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

} // namespace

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
        for (auto *item : {new QTableWidgetItem(function), new QTableWidgetItem(QString::number(stack[row].line))}) {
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

bool hasPlaceholderOnly(const QTreeWidgetItem *item)
{
    return item->parent() != nullptr && item->childCount() == 1 && isPlaceholder(item->child(0));
}

TablePath tablePathOf(const QTreeWidgetItem *item)
{
    TablePath path;
    for (; item->parent() != nullptr; item = item->parent())
        path.keys.prepend(item->data(0, Qt::UserRole));
    path.root = item;
    return path;
}

void showTableEntries(QTreeWidgetItem *item, const QList<VariableEntry> &entries)
{
    qDeleteAll(item->takeChildren());
    for (int i = 0; i < entries.size() && i < MaxExpandedTableEntries; ++i)
        item->addChild(makeEntryItem(entries[i]));
}

void fillWatchTree(QTreeWidget *tree, const QStringList &expressions, const QList<VariableEntry> &values)
{
    tree->clear();
    for (int i = 0; i < expressions.size(); ++i) {
        QTreeWidgetItem *item = i < values.size() ? makeEntryItem(values[i])
                                                  : new QTreeWidgetItem(QStringList{expressions[i]});
        item->setText(0, expressions[i]);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        tree->addTopLevelItem(item);
    }
}

std::optional<WatchPath> unexpandedWatchPath(const QTreeWidgetItem *item)
{
    if (item->childCount() != 1 || !isPlaceholder(item->child(0)))
        return std::nullopt;
    const TablePath below = tablePathOf(item);
    WatchPath path;
    path.watch = below.root->treeWidget()->indexOfTopLevelItem(const_cast<QTreeWidgetItem *>(below.root));
    path.keys = below.keys;
    path.keys.prepend(below.root->data(0, Qt::UserRole));
    return path;
}

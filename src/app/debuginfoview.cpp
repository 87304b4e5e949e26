/*
 * Fills the debugger's call stack table and variables tree, and loads table variables lazily. Each
 * table entry gets a placeholder child and keeps its key, so it shows an expand arrow before its
 * contents are fetched. hasPlaceholderOnly tells whether an item still waits for its entries,
 * tablePathOf gives the keys from its root down to it, and showTableEntries replaces the
 * placeholder with the fetched entries.
 */
#include "debuginfoview.h"

#include <QTableWidget>
#include <QTreeWidget>

namespace {

const QString PlaceholderText = QStringLiteral("...");

void addPlaceholder(QTreeWidgetItem *item)
{
    item->addChild(new QTreeWidgetItem(QStringList{PlaceholderText}));
}

// The key goes into column 0 under UserRole, where tablePathOf reads it back.
QTreeWidgetItem *makeEntryItem(const VariableEntry &entry)
{
    auto *item = new QTreeWidgetItem(QStringList{entry.name, entry.value, entry.type});
    if (entry.type == QLatin1String("table")) {
        addPlaceholder(item);
        item->setData(0, Qt::UserRole, entry.key);
    }
    return item;
}

// All three columns are checked, so a real variable named "..." that has a value or a type is not
// taken for a placeholder.
bool isPlaceholder(const QTreeWidgetItem *item)
{
    return item->text(0) == PlaceholderText && item->text(1).isEmpty() && item->text(2).isEmpty();
}

} // namespace

void fillCallStackTable(QTableWidget *table, const QList<CallStackEntry> &stack)
{
    table->clear();
    table->setRowCount(stack.size());
    table->setHorizontalHeaderLabels({QStringLiteral("function"), QStringLiteral("line")});
    for (int row = 0; row < stack.size(); ++row) {
        table->setItem(row, 0, new QTableWidgetItem(stack[row].function));
        table->setItem(row, 1, new QTableWidgetItem(QString::number(stack[row].line)));
    }
}

// Locals go on top and globals below, both expanded; globals whose names are in hiddenGlobals are
// left out.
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

// The parent check leaves out the "local" and "global" roots, so a root is never taken for an
// unfetched table.
bool hasPlaceholderOnly(const QTreeWidgetItem *item)
{
    return item->parent() != nullptr && item->childCount() == 1 && isPlaceholder(item->child(0));
}

// Walking up and prepending puts the outermost key first; the root adds no key. For an item b
// under a under "global", root is "global" and keys are [key of a, key of b].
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
    // Removes and frees the placeholder or the earlier entries; entries past
    // MaxExpandedTableEntries are not shown.
    qDeleteAll(item->takeChildren());
    for (int i = 0; i < entries.size() && i < MaxExpandedTableEntries; ++i)
        item->addChild(makeEntryItem(entries[i]));
}

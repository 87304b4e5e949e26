#pragma once

#include "debugrecords.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

// The debug information panel: the Call Stack table and the Variables tree, filled
// from what the debugger reads of a halted script. Table values show one placeholder
// child until they are expanded.

// An expanded table shows at most this many entries.
constexpr int MaxExpandedTableEntries = 51;

// The user selects frames in the table; nothing in it can be edited.
void setUpCallStackTable(QTableWidget *table);

// Row i shows frame i; the main chunk's row says "main chunk". A halt at an error
// marks the first row, the frame that raised it, with the message as its tool tip.
void fillCallStackTable(QTableWidget *table, const QList<CallStackEntry> &stack,
                        const QString &haltError = QString());

struct VariablesRoots
{
    QTreeWidgetItem *global = nullptr;
    QTreeWidgetItem *local = nullptr;
};

// Clears the tree and fills it with "local" first and "global" second, both
// expanded; globals named in `hiddenGlobals` are left out.
VariablesRoots fillVariablesTree(QTreeWidget *tree, const QList<VariableEntry> &locals,
                                 const QList<VariableEntry> &globals, const QSet<QString> &hiddenGlobals);

// Whether `item` is a table entry that has not been expanded yet.
bool hasPlaceholderOnly(const QTreeWidgetItem *item);

// The keys from the top of the tree down to `item`, and the root it hangs under.
struct TablePath
{
    QList<QVariant> keys;
    const QTreeWidgetItem *root = nullptr;
};
TablePath tablePathOf(const QTreeWidgetItem *item);

// Replaces the children of `item` by its table's entries (at most
// MaxExpandedTableEntries).
void showTableEntries(QTreeWidgetItem *item, const QList<VariableEntry> &entries);

// The Watch tree: one top-level item per expression, editable in its first column,
// with the value and type of `values` beside it (none while `values` is empty, when
// the script is not halted). Tables expand like those of the Variables tree.
void fillWatchTree(QTreeWidget *tree, const QStringList &expressions, const QList<VariableEntry> &values);

// For an item of the Watch tree that has not been expanded yet: the index of its
// watch and the keys of the path from that watch's value down to the item.
struct WatchPath
{
    int watch = -1;
    QList<QVariant> keys;
};
std::optional<WatchPath> unexpandedWatchPath(const QTreeWidgetItem *item);

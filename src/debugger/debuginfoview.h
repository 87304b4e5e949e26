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

// An expanded table shows all its entries when it has at most this many; a larger
// one shows FirstExpandedEntries and a last row "… N more" (N the entries not shown
// yet), whose expansion shows MoreExpandedEntries further ones in its place, or all
// that are left when they are at most one more than that. So every entry can be
// reached, and a table of millions costs only what is shown.
constexpr int MaxExpandedTableEntries = 51;
constexpr int FirstExpandedEntries = MaxExpandedTableEntries - 1;
constexpr int MoreExpandedEntries = 100;

// The value column takes the room the view has beside the name and the type, whose
// column is as wide as its texts.
void setUpValueTree(QTreeWidget *tree, const QStringList &headers);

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

// Whether `item` is the "… N more" row of a table.
bool isMoreRow(const QTreeWidgetItem *item);

// The entries of its table that expanding `item` shows: the first ones for a table
// entry that has not been expanded yet, the next ones for a "… N more" row; nothing
// for any other item. One more than are shown is asked for, to know whether a last
// single entry may take the place of the row that would announce it.
std::optional<EntryRange> entriesToLoad(const QTreeWidgetItem *item);

// The item of the table whose entries expanding `item` shows: the item itself, or
// for a "… N more" row the table it belongs to.
const QTreeWidgetItem *tableItemOf(const QTreeWidgetItem *item);

// The keys from the top of the tree down to `item`, and the root it hangs under.
struct TablePath
{
    QList<QVariant> keys;
    const QTreeWidgetItem *root = nullptr;
};
TablePath tablePathOf(const QTreeWidgetItem *item);

// Shows the entries that expanding `item` loaded (see entriesToLoad): for a table
// entry in place of its placeholder, for a "… N more" row in place of the row,
// followed by a new "… N more" row while entries are left.
void showTableEntries(QTreeWidgetItem *item, const TableEntries &part);

// The Watch tree: one top-level item per expression, editable in its first column,
// with the value and type of `values` beside it (none while `values` is empty, when
// the script is not halted). Tables expand like those of the Variables tree.
void fillWatchTree(QTreeWidget *tree, const QStringList &expressions, const QList<VariableEntry> &values);

// For an item of the Watch tree that has not been expanded yet, or a "… N more" row:
// the index of its watch and the keys of the path from that watch's value down to
// its table.
struct WatchPath
{
    int watch = -1;
    QList<QVariant> keys;
};
std::optional<WatchPath> unexpandedWatchPath(const QTreeWidgetItem *item);

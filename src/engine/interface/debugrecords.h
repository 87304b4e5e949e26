#pragma once

#include <QString>
#include <QList>
#include <QVariant>
#include <QVariantList>

#include <limits>

// How the debugger hands a halted script's call stack and variables to the GUI.

// One active call level; level 0 is the halted function.
struct CallStackEntry
{
    int line = -1; // -1 when the interpreter has none (native functions)
    int level = 0;
    QString function; // empty when the interpreter finds no name (the main chunk)
    bool mainChunk = false; // the level runs the script's chunk itself
    // The file of a chunk loaded from one (a required module), as its chunk name
    // gives it, absolute; empty for the script being run and for chunks of text.
    QString file;
};

// One variable or table entry.
struct VariableEntry
{
    QString name;
    QString type;  // the interpreter's type name; light userdata is "userdata"
    QString value; // the value text
    // Only for table values: what finds the table again in a path (a double for a
    // number key, a QString for a string key, an int for a local: its number as the
    // interpreter counts the halted function's locals, since shadowed locals share a
    // name); null otherwise.
    QVariant key;
};

// Which entries of a table to read, in the table's own order: from entry `first`
// (counted from 0), at most `count` of them.
struct EntryRange
{
    int first = 0;
    int count = std::numeric_limits<int>::max();
};

// The entries of a table that an EntryRange chose, and how many the table has in all,
// so that a view can say how many it has not shown.
struct TableEntries
{
    QList<VariableEntry> entries;
    int first = 0;
    int total = 0;
};

// The array part of a table (its entries 1 to n), for plots and the table view. Each
// element is a row: a number or a string is a row of one cell, an array of numbers
// and strings a row of its entries. `problem` says why the table is no such array
// (then `rows` is empty).
struct TableArray
{
    QList<QVariantList> rows; // cells are doubles or QStrings
    bool nested = false;      // the elements are arrays
    QString problem;
};

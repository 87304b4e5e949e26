#pragma once

#include "debugrecords.h"

#include <QStringList>
#include <QVector>

// How a table of the debugger becomes a curve or the cells of the Table page.

struct PlotData
{
    QVector<double> x;
    QVector<double> y;
    QString problem; // why the table can not be plotted; empty when it can
};

// An array of numbers is a curve over its index (1, 2, ...); an array of two-number
// pairs, or a table of two equally long arrays of numbers (x, then y), an x/y curve.
PlotData plotDataOf(const TableArray &array);

struct TableCells
{
    QList<QStringList> rows; // numbers as the interpreter prints them
    int columns = 0;
    QString problem;
};

// An array of arrays, row by row.
TableCells tableCellsOf(const TableArray &array);

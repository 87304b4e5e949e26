#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The lines of a script that hold code: those the line hook can stop at. Compiled
// in a state of its own, so any thread may ask, also while a script runs.
struct CodeLines
{
    QList<int> lines; // counted from 1, ascending
    QString error;    // the syntax error when the script does not compile
};

CodeLines FindCodeLines(const QByteArray &script);

// The first line at or after `line` that holds code, or -1 when none does.
int NextCodeLine(const QList<int> &codeLines, int line);

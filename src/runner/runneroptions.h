#pragma once

#include "interpreter.h"

#include <QByteArray>
#include <QStringList>

#include <cstddef>

// The command line of orvelle-run: where the script comes from, how long it may run,
// and what it is given. Options come before the script; every word after the word
// that names the script (its file, "-", or the code of -e) is the script's own.
struct RunnerOptions
{
    enum class Source { File, StandardInput, Code };

    Source source = Source::Code;
    QByteArray fileOrCode; // the file name, or the code itself for -e
    double timeoutSeconds = 0; // 0: no time limit
    std::size_t memoryLimit = 0; // bytes the interpreter may hold; 0: the default
    QByteArray profileFile; // --profile: where the folded stacks of the run go; empty: none
    QByteArray error; // set when the command line is not understood
    bool helpWanted = false; // --help or -h: print the usage, run nothing
    // Every word from the program's name on; its script is the word named above.
    ScriptCommandLine commandLine;

    // The words of a command line, the program's name first.
    static RunnerOptions Parse(const QList<QByteArray> &words);
    static const char *Usage();
};

#pragma once

#include <QByteArray>
#include <QStringList>

#include <cstddef>

// The command line of orvelle-run: where the script comes from and how long it may run.
struct RunnerOptions
{
    enum class Source { File, StandardInput, Code };

    Source source = Source::Code;
    QByteArray fileOrCode; // the file name, or the code itself for -e
    double timeoutSeconds = 0; // 0: no time limit
    std::size_t memoryLimit = 0; // bytes the interpreter may hold; 0: the default
    QByteArray error; // set when the command line is not understood
    bool helpWanted = false; // --help or -h: print the usage, run nothing

    static RunnerOptions Parse(const QList<QByteArray> &arguments);
    static const char *Usage();
};

/*
 * Turns argv into byte arrays and ends a command line that asks for help or is refused by writing
 * to the standard streams and returning the exit status for main to give back.
 */
#include "commandline.h"

#include <iostream>

namespace CommandLine {

QList<QByteArray> Words(int argc, char *const argv[])
{
    QList<QByteArray> words;
    for (int i = 0; i < argc; ++i)
        words << QByteArray(argv[i]);
    return words;
}

QList<QByteArray> Arguments(int argc, char *const argv[])
{
    QList<QByteArray> arguments = Words(argc, argv);
    // With argc 0 there is no program name to drop, so the list stays empty.
    if (!arguments.isEmpty())
        arguments.removeFirst();
    return arguments;
}

bool IsHelpOption(const QByteArray &argument)
{
    return argument == "--help" || argument == "-h";
}

int ShowHelp(const char *usage)
{
    std::cout << usage << std::flush;
    // Returned, not exited with, so the caller decides when the program ends.
    return HelpShown;
}

int Refuse(const char *program, const QByteArray &error, const char *usage)
{
    std::cerr << program << ": " << error.constData() << "\n" << usage << std::flush;
    return UsageError;
}

} // namespace CommandLine

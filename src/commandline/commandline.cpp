#include "commandline.h"

#include <iostream>

namespace CommandLine {

QList<QByteArray> Arguments(int argc, char *const argv[])
{
    QList<QByteArray> arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QByteArray(argv[i]);
    return arguments;
}

bool IsHelpOption(const QByteArray &argument)
{
    return argument == "--help" || argument == "-h";
}

int ShowHelp(const char *usage)
{
    std::cout << usage << std::flush;
    return HelpShown;
}

int Refuse(const char *program, const QByteArray &error, const char *usage)
{
    std::cerr << program << ": " << error.constData() << "\n" << usage << std::flush;
    return UsageError;
}

} // namespace CommandLine

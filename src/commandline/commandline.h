#pragma once

#include <QByteArray>
#include <QList>

// What the programs' command lines share: the help options, and how a command line
// that asks for help or is not understood ends the program before it starts.
namespace CommandLine {

enum ExitStatus { HelpShown = 0, UsageError = 2 };

// The arguments after the program name, as the bytes they are.
QList<QByteArray> Arguments(int argc, char *const argv[]);
// Every word of the command line, the program name first, as the bytes they are.
QList<QByteArray> Words(int argc, char *const argv[]);

// --help or -h.
bool IsHelpOption(const QByteArray &argument);

// Writes usage to standard output; returns HelpShown.
int ShowHelp(const char *usage);

// Writes "program: error" and usage to standard error; returns UsageError.
int Refuse(const char *program, const QByteArray &error, const char *usage);

} // namespace CommandLine

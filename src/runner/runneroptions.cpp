#include "runneroptions.h"

#include "commandline.h"
#include "memorybudget.h"

#include <cmath>

namespace {

bool ParseSeconds(const QByteArray &text, double &seconds)
{
    bool ok = false;
    seconds = text.toDouble(&ok);
    return ok && std::isfinite(seconds) && seconds > 0;
}

} // namespace

const char *RunnerOptions::Usage()
{
    return "usage: orvelle-run [--timeout SECONDS] [--memory-limit SIZE] FILE\n"
           "       orvelle-run [--timeout SECONDS] [--memory-limit SIZE] -\n"
           "       orvelle-run [--timeout SECONDS] [--memory-limit SIZE] -e CODE\n"
           "SIZE is a number of bytes, or of K, M, G or T (powers of 1024): 512M, 4G.\n";
}

RunnerOptions RunnerOptions::Parse(const QList<QByteArray> &arguments)
{
    RunnerOptions options;
    bool haveSource = false;
    for (int i = 0; i < arguments.size(); ++i) {
        const QByteArray &argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (CommandLine::IsHelpOption(argument)) {
            options.helpWanted = true;
            return options;
        }
        if (argument == "--timeout") {
            if (!hasValue || !ParseSeconds(arguments[++i], options.timeoutSeconds)) {
                options.error = "--timeout needs a positive number of seconds";
                return options;
            }
            continue;
        }
        if (argument == "--memory-limit") {
            if (!hasValue || (options.memoryLimit = ParseMemorySize(arguments[++i].constData())) == 0) {
                options.error = "--memory-limit needs a size such as 512M or 4G";
                return options;
            }
            continue;
        }
        if (haveSource) {
            options.error = "only one script may be given";
            return options;
        }
        haveSource = true;
        if (argument == "-e") {
            if (!hasValue) {
                options.error = "-e needs the code to run";
                return options;
            }
            options.source = Source::Code;
            options.fileOrCode = arguments[++i];
        } else if (argument == "-") {
            options.source = Source::StandardInput;
        } else if (argument.startsWith('-')) {
            options.error = "unknown option " + argument;
            return options;
        } else {
            options.source = Source::File;
            options.fileOrCode = argument;
        }
    }
    if (!haveSource)
        options.error = "no script given";
    return options;
}

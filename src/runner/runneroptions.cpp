/*
 * Parses the command line of orvelle-run. Parse walks the words from index 1 and hands each option
 * to ParseOption until a word names the script. It stops at the first error, which is left in
 * options.error, or at a help option. On success it keeps the source, the script word, its index
 * and a copy of every word, so the script's own words are never parsed as options.
 */
#include "runneroptions.h"

#include "commandline.h"
#include "memorybudget.h"

#include <cmath>

namespace {

// For example, "1.5" gives 1.5 and true, while "0", "-2", "abc", an infinity or a NaN give false.
// The seconds argument is written in every case.
bool ParseSeconds(const QByteArray &text, double &seconds)
{
    bool ok = false;
    seconds = text.toDouble(&ok);
    return ok && std::isfinite(seconds) && seconds > 0;
}

// Reads the option at words[i] (the value of one that takes a value too, moving i past
// it); false with options.error set when it is not understood.
bool ParseOption(const QList<QByteArray> &words, int &i, RunnerOptions &options)
{
    const QByteArray &option = words[i];
    // Each option here needs a value, so an option that is the last word is refused.
    const bool hasValue = i + 1 < words.size();
    if (option == "--timeout") {
        // Short-circuit evaluation means i only moves past the value when there is one, so a
        // missing value leaves i on the option.
        if (!hasValue || !ParseSeconds(words[++i], options.timeoutSeconds))
            options.error = "--timeout needs a positive number of seconds";
    } else if (option == "--memory-limit") {
        // A result of 0 from ParseMemorySize counts as a size that was not understood.
        if (!hasValue || (options.memoryLimit = ParseMemorySize(words[++i].constData())) == 0)
            options.error = "--memory-limit needs a size such as 512M or 4G";
    } else if (option == "--profile") {
        if (!hasValue || (options.profileFile = words[++i]).isEmpty())
            options.error = "--profile needs the name of the file to write";
    } else {
        // The word itself goes into the message, as in "unknown option --x".
        options.error = "unknown option " + option;
    }
    return options.error.isEmpty();
}

} // namespace

const char *RunnerOptions::Usage()
{
    return "usage: orvelle-run [OPTIONS] FILE [ARGS...]    run a script file\n"
           "       orvelle-run [OPTIONS] - [ARGS...]       read the script from standard input\n"
           "       orvelle-run [OPTIONS] -e CODE [ARGS...] run CODE\n"
           "options:\n"
           "  --timeout SECONDS     stop the script after that time\n"
           "  --memory-limit SIZE   the most memory the interpreter may hold: a number of\n"
           "                        bytes, or of K, M, G or T (powers of 1024): 512M, 4G\n"
           "  --profile FILE        sample where the script spends its time and write the\n"
           "                        stacks to FILE in the folded format of flame graphs\n"
           "  --                    ends the options: the next word is the script's FILE\n"
           "  -h, --help            print this usage\n"
           "The script gets ARGS as `...` and in the table `arg`, as the stand-alone Lua\n"
           "interpreter gives them: arg[0] is FILE (\"-\", or CODE), arg[1] the first of\n"
           "ARGS, and the program and its options are at negative indices.\n";
}

// Words before the script are options. The script is the word after -e or after "--", or else the
// first word that is "-" or does not begin with '-'.
RunnerOptions RunnerOptions::Parse(const QList<QByteArray> &words)
{
    RunnerOptions options;
    // -1 means that no script word has been found yet, and the loop ends as soon as one is.
    int script = -1;
    for (int i = 1; i < words.size() && script < 0; ++i) {
        const QByteArray &word = words[i];
        // A help option only counts before the script, where it wins over every later word.
        if (CommandLine::IsHelpOption(word)) {
            options.helpWanted = true;
            return options;
        }
        if (word == "-e") {
            if (i + 1 == words.size()) {
                options.error = "-e needs the code to run";
                return options;
            }
            // The next word is the code even if it begins with '-', as in -e "-x".
            script = i + 1;
            options.source = Source::Code;
        } else if (word == "--" || word == "-" || !word.startsWith('-')) {
            // With words {"orvelle-run", "--", "-x"}, script is 2, so "-x" names a file.
            script = word == "--" ? i + 1 : i;
            // A "--" with nothing after it ends the loop, and this is reported below as no script
            // given.
            if (script == words.size())
                break;
            // After --, "-" too is a file's name, as in the stand-alone interpreter.
            options.source = word == "-" ? Source::StandardInput : Source::File;
        } else if (!ParseOption(words, i, options)) {
            return options;
        }
    }
    // The script index equals the word count when -e or "--" were followed by nothing.
    if (script < 0 || script == words.size()) {
        options.error = "no script given";
        return options;
    }
    // Standard input has no name or code to keep.
    if (options.source != Source::StandardInput)
        options.fileOrCode = words[script];
    for (const QByteArray &word : words)
        options.commandLine.words.push_back(word.toStdString());
    // The index of the script word, so the words after it can be handed to the script as its own.
    options.commandLine.script = script;
    return options;
}

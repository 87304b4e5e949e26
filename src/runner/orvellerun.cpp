#include "brokenoutput.h"
#include "commandline.h"
#include "processexit.h"
#include "runneroptions.h"
#include "scriptrunner.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <iostream>

// orvelle-run: runs a Lua script headless, as the window's Run action would.

namespace {

// The toolkit's own diagnostics (offscreen platform, fonts) are not the script's
// output and would mix into stderr.
void KeepOnlySevereMessages(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

} // namespace

int main(int argc, char *argv[])
{
    const RunnerOptions options = RunnerOptions::Parse(CommandLine::Words(argc, argv));
    if (options.helpWanted)
        return CommandLine::ShowHelp(RunnerOptions::Usage());
    if (!options.error.isEmpty())
        return CommandLine::Refuse("orvelle-run", options.error, RunnerOptions::Usage());

    // Made first: the timeout counts from the start of the program.
    ScriptRunner runner(options);
    EndWhenOutputReaderLeaves();
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    qInstallMessageHandler(KeepOnlySevereMessages);
    // The toolkit sees only the program name: the script's options are not its own.
    int toolkitArgc = 1;
    QApplication application(toolkitArgc, argv);
    const int status = runner.Run();
    // Everything of ours is closed by now: the interpreter (and with it every file a
    // script left open), the views, the files they wrote. Tearing the toolkit down
    // would cost more than the whole run of a short script, since the offscreen
    // platform loads the font configuration in its destructor when nothing used it.
    std::cout.flush();
    std::cerr.flush();
    ExitAtOnce(status);
}

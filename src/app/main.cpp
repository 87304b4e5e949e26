/*
 * Program entry: a help option is answered before the toolkit starts. The "doc" and "icons" search
 * paths are set, and the application is created between the two PlatformStart steps. The arguments
 * Qt leaves over are parsed, and then the main window runs until it is closed, its exit code
 * becoming the program's.
 */
#include "commandline.h"
#include "platformstart.h"
#include "searchfolders.h"
#include "windowlifetime.h"
#include "windowmain.h"
#include "windowoptions.h"
#include "windowsettings.h"

#include <QApplication>
#include <QDir>
#include <QIcon>

#include <algorithm>

int main(int argc, char *argv[])
{
    // Answered before the toolkit starts, so that it needs no display.
    const QList<QByteArray> given = CommandLine::Arguments(argc, argv);
    if (std::any_of(given.begin(), given.end(), CommandLine::IsHelpOption))
        return CommandLine::ShowHelp(WindowOptions::Usage());

    // Set before anything loads an "icons:" or "doc:" path, including the window icon below.
    for (const QString &prefix : {QStringLiteral("doc"), QStringLiteral("icons")})
        QDir::setSearchPaths(prefix, searchFolders(prefix));
    PlatformStart platformStart;
    QApplication application(argc, argv);
    platformStart.finish();
    // What the toolkit left of the command line is ours.
    const WindowOptions options = WindowOptions::Parse(CommandLine::Arguments(argc, argv));
    if (!options.error.isEmpty())
        return CommandLine::Refuse("orvelle", options.error, WindowOptions::Usage());

    registerApplicationNames();
    int exitCode = 0;
    {
        WindowMain window;
        QApplication::setWindowIcon(QIcon(QStringLiteral("icons:Orvelle.png")));
        window.show();
        // Settings and the file are restored after the window is shown.
        window.restoreSettings(options.file);
        window.offerRecovery();
        exitCode = runUntilClosed(window);
    }
    return exitCode;
}

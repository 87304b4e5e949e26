#include "searchfolders.h"
#include "windowmain.h"
#include "windowsettings.h"

#include <QApplication>
#include <QDir>
#include <QIcon>

int main(int argc, char *argv[])
{
    for (const QString &prefix : {QStringLiteral("doc"), QStringLiteral("icons")})
        QDir::setSearchPaths(prefix, searchFolders(prefix));
    QApplication application(argc, argv);
    registerApplicationNames();
    int exitCode = 0;
    {
        WindowMain window;
        QApplication::setWindowIcon(QIcon(QStringLiteral("icons:Orvelle.png")));
        window.show();
        window.restoreSettings();
        window.offerRecovery();
        exitCode = QApplication::exec();
    }
    return exitCode;
}

#include "windowmain.h"
#include "windowsettings.h"

#include <QApplication>
#include <QDir>
#include <QIcon>

namespace {

// "doc" and "icons" are looked up relative to the working directory first, then in
// the folders the installation writes to. The program's own folder is not searched.
void RegisterSearchPrefix(const QString &prefix)
{
    QDir::setSearchPaths(prefix, {prefix, QDir::currentPath() + QLatin1Char('/') + prefix,
                                  QStringLiteral("/usr/share/Orvelle/") + prefix,
                                  QStringLiteral("/usr/local/share/Orvelle/") + prefix});
}

} // namespace

int main(int argc, char *argv[])
{
    RegisterSearchPrefix(QStringLiteral("doc"));
    RegisterSearchPrefix(QStringLiteral("icons"));
    QApplication application(argc, argv);
    registerApplicationNames();
    int exitCode = 0;
    {
        WindowMain window;
        QApplication::setWindowIcon(QIcon(QStringLiteral("icons:Orvelle.png")));
        window.show();
        window.restoreSettings();
        exitCode = QApplication::exec();
    }
    return exitCode;
}

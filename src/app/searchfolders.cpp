/*
 * Lists the candidate folders for the program's data files, and loads icons through the "icons:"
 * search path.
 */
#include "searchfolders.h"

#include <QDir>
#include <QFile>

QStringList searchFolders(const QString &name)
{
    // The first entry is the bare relative name, which Qt resolves against whatever the working
    // directory is when it is used.
    return {name, QDir::currentPath() + QLatin1Char('/') + name,
            QStringLiteral("/usr/share/Orvelle/") + name,
            QStringLiteral("/usr/local/share/Orvelle/") + name};
}

QIcon iconFromSearchPath(const QString &fileName)
{
    const QString path = QStringLiteral("icons:") + fileName;
    QIcon icon;
    // addFile is called only for an existing file, so a missing one gives a null icon.
    if (QFile::exists(path))
        icon.addFile(path, QSize(), QIcon::Normal, QIcon::Off);
    return icon;
}

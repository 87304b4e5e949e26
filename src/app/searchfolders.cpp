#include "searchfolders.h"

#include <QDir>

QStringList searchFolders(const QString &name)
{
    return {name, QDir::currentPath() + QLatin1Char('/') + name,
            QStringLiteral("/usr/share/Orvelle/") + name,
            QStringLiteral("/usr/local/share/Orvelle/") + name};
}

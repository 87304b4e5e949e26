#pragma once

#include <QString>
#include <QStringList>

// The folders in which the program looks for its "doc" and "icons" data, in order:
// relative to the working directory (so the list follows later changes of it), the
// working directory at the time of the call, then the installation folders. The
// program's own folder is not searched.
QStringList searchFolders(const QString &name);

#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

// The folders in which the program looks for its "doc" and "icons" data, in order:
// relative to the working directory (so the list follows later changes of it), the
// working directory at the time of the call, then the installation folders. The
// program's own folder is not searched.
QStringList searchFolders(const QString &name);

// The icon of that name in the "icons" search path. A missing file gives no icon at
// all, rather than an icon without pictures: a tool bar then shows the action's text
// instead of a blank button.
QIcon iconFromSearchPath(const QString &fileName);

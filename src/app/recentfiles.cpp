#include "recentfiles.h"

void recordRecentFile(QStringList &recentFiles, const QString &path)
{
    recentFiles.removeAll(path);
    while (recentFiles.size() >= MaxRecentFiles)
        recentFiles.removeFirst();
    recentFiles.append(path);
}

#include "recentfiles.h"

#include <QAction>
#include <QMenu>

void recordRecentFile(QStringList &recentFiles, const QString &path)
{
    recentFiles.removeAll(path);
    while (recentFiles.size() >= MaxRecentFiles)
        recentFiles.removeFirst();
    recentFiles.append(path);
}

RecentFilesMenu::RecentFilesMenu(QMenu *menu, std::function<void(QAction *)> connectEntry)
    : menu(menu), connectEntry(std::move(connectEntry))
{
}

void RecentFilesMenu::record(const QString &path)
{
    recordRecentFile(recentFiles, path);
    rebuild();
}

void RecentFilesMenu::setPaths(const QStringList &paths)
{
    recentFiles = paths;
    rebuild();
}

void RecentFilesMenu::rebuild()
{
    // Later, not now: the entry that triggered a load is still sending its signal.
    for (QAction *entry : menu->actions()) {
        menu->removeAction(entry);
        entry->deleteLater();
    }
    for (auto path = recentFiles.crbegin(); path != recentFiles.crend(); ++path) {
        // A lone "&" would mark a shortcut letter instead of showing.
        QAction *entry = menu->addAction(QString(*path).replace(QLatin1Char('&'), QLatin1String("&&")));
        entry->setData(*path);
        connectEntry(entry);
    }
}

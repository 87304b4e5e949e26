#pragma once

#include <QStringList>

class QMenu;
class QObject;

// How many recently used scripts the File menu remembers.
constexpr int MaxRecentFiles = 10;

// Records path as the newest entry of a list kept oldest first: an earlier entry
// equal to it (compared exactly, letter case included) goes, and the oldest entries
// go until the list fits.
void recordRecentFile(QStringList &recentFiles, const QString &path);

// The Recent files menu: the newest entry first, each carrying its path as its data
// and triggering `openSlot` of `receiver`.
class RecentFilesMenu
{
public:
    RecentFilesMenu(QMenu *menu, QObject *receiver, const char *openSlot);

    const QStringList &paths() const { return recentFiles; }
    void record(const QString &path);
    void setPaths(const QStringList &paths);
    void rebuild();

private:
    QMenu *const menu;
    QObject *const receiver;
    const char *const openSlot;
    QStringList recentFiles;
};

#pragma once

#include <QStringList>

#include <QAction>
#include <QObject>

#include <functional>

class QMenu;

// How many recently used scripts the File menu remembers.
constexpr int MaxRecentFiles = 10;

// Records path as the newest entry of a list kept oldest first: an earlier entry
// equal to it (compared exactly, letter case included) goes, and the oldest entries
// go until the list fits.
void recordRecentFile(QStringList &recentFiles, const QString &path);

// The Recent files menu: the newest entry first, each carrying its path as its data
// and connected to the receiver's slot, which finds the entry as its sender.
class RecentFilesMenu
{
public:
    template <class Receiver>
    RecentFilesMenu(QMenu *menu, Receiver *receiver, void (Receiver::*openSlot)())
        : RecentFilesMenu(menu, [receiver, openSlot](QAction *entry) { ConnectTriggered(entry, receiver, openSlot); })
    {
    }

    const QStringList &paths() const { return recentFiles; }
    void record(const QString &path);
    void setPaths(const QStringList &paths);
    void rebuild();

    // A menu entry's triggered() joined to a slot.
    template <class Receiver>
    static void ConnectTriggered(QAction *entry, Receiver *receiver, void (Receiver::*slot)());

private:
    RecentFilesMenu(QMenu *menu, std::function<void(QAction *)> connectEntry);

    QMenu *const menu;
    const std::function<void(QAction *)> connectEntry;
    QStringList recentFiles;
};

template <class Receiver>
void RecentFilesMenu::ConnectTriggered(QAction *entry, Receiver *receiver, void (Receiver::*slot)())
{
    QObject::connect(entry, &QAction::triggered, receiver, slot);
}

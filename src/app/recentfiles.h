#pragma once

#include <QStringList>

// How many recently used scripts the File menu remembers.
constexpr int MaxRecentFiles = 10;

// Records path as the newest entry of a list kept oldest first: an earlier entry
// equal to it (compared exactly, letter case included) goes, and the oldest entries
// go until the list fits.
void recordRecentFile(QStringList &recentFiles, const QString &path);

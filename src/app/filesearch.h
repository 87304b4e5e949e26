#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVector>

#include <atomic>

class QThread;

// What Find in files looks for, and where.
struct FileSearchRequest
{
    QString folder;
    QString pattern;
    bool regularExpression = false;
    bool matchCase = false;
};

// A line that matches: its file relative to the searched folder (with "/"), its number
// counted from 1 and its text as the editor shows it (the first MaxShownCharacters).
struct FileMatch
{
    static constexpr int MaxShownCharacters = 400;

    QString file;
    int line = 0;
    QString text;

    bool operator==(const FileMatch &other) const
    {
        return file == other.file && line == other.line && text == other.text;
    }
};

struct FileSearchProgress
{
    int filesSearched = 0;
    int matches = 0;
    // Over the size limit or unreadable.
    int filesSkipped = 0;
};

// Searches the Lua files of a folder and its subfolders, line by line, for a text or a
// regular expression. The walk skips hidden folders, links to folders and files over
// MaxFileBytes, and reads each file as a script is loaded, so line numbers are the
// editor's. The work runs on a thread of its own; results come back to the thread
// that owns this object in batches, one at a time and at most every DeliveryMs, so a
// folder of any size costs that thread no more than taking in the matches.
class FileSearch : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 MaxFileBytes = 10 * 1024 * 1024;
    static constexpr int DeliveryMs = 40;

    explicit FileSearch(QObject *parent = nullptr);
    // Cancels, and waits for the search threads to notice (they look before each line).
    ~FileSearch() override;

    // Why the request can not be searched (an invalid expression, no such folder);
    // empty when it can.
    static QString check(const FileSearchRequest &request);
    // Cancels the search before it, then starts this one; returns check()'s reason and
    // starts nothing when the request can not be searched.
    QString start(const FileSearchRequest &request);
    // The current search stops soon; it emits nothing more.
    void cancel();
    bool isSearching() const { return searching; }

signals:
    // The matches found since the last emission, in the order of the walk, and the
    // counts so far.
    void progressed(const QVector<FileMatch> &newMatches, const FileSearchProgress &sofar);
    // After the last progressed() of a search that was not cancelled.
    void finished(const FileSearchProgress &total);

private:
    // Runs on a search thread.
    void run(const FileSearchRequest &request, int generation);
    void deliver(int generation, const QVector<FileMatch> &matches, const FileSearchProgress &sofar, bool last);
    bool isCurrent(int generation) const { return current.load(std::memory_order_relaxed) == generation; }

    // A search runs while this holds its number; cancel() and start() move it on. The
    // search threads read it, so this object outlives them (the destructor waits).
    std::atomic<int> current{0};
    bool searching = false;
    QList<QThread *> threads;
};

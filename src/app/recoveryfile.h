#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

// A copy of one window's unsaved script in the user's data folder, so that a process
// that dies in a way no code can stop (a fault in a library, the out-of-memory
// killer, a power cut) leaves the work behind. The file is written atomically, a
// moment after the last change and at least every few seconds while changes go on,
// and removed once the text is saved or discarded or the window goes. A lock file
// beside it says that its window still lives; a copy without a living owner is an
// orphan, offered at the next start. The copies are the user's alone: the folder is
// made for its owner only, and so is every copy.
class RecoveryFile : public QObject
{
    Q_OBJECT

public:
    static constexpr int QuietMs = 2000;
    static constexpr int LongestWaitMs = 5000;

    struct Contents
    {
        QString originalPath; // empty for a script that never had a file
        QByteArray text;      // the editor's bytes, one per character
    };
    using Snapshot = std::function<Contents()>;

    // Folder: where the copies live (made when first needed). Snapshot: the text to
    // keep, read when the timer fires.
    RecoveryFile(QString folder, Snapshot snapshot, QObject *parent = nullptr);
    ~RecoveryFile() override;

    // The user's data folder for copies: recovery/ in the application's data folder.
    static QString defaultFolder();

    // The text changed and is unsaved.
    void textChanged();
    // The text was saved or dropped: no copy is needed any more.
    void forget();
    void writeNow();
    // The window goes with its text unsaved: the copy is written now and left to the
    // next start, which offers it as an orphan.
    void keepForNextStart();
    // Empty until the first copy is written.
    QString path() const { return filePath; }
    const QString &copyFolder() const { return folder; }

    struct Orphan
    {
        QString path;
        Contents contents;
    };
    // Copies in folder whose windows are gone, newest first. Each is left in place
    // until removeOrphan.
    static QList<Orphan> orphans(const QString &folder);
    static void removeOrphan(const Orphan &orphan);

    static QByteArray encode(const Contents &contents);
    // False for a file that is no copy of ours.
    static bool decode(const QByteArray &bytes, Contents &contents);

private:
    // Takes a name no copy bears, for this window alone; false when the folder takes none.
    bool claimName();

    const QString folder;
    QString filePath;
    const Snapshot snapshot;
    std::unique_ptr<QLockFile> ownerLock;
    QTimer writeTimer;
    QElapsedTimer pendingSince;
};

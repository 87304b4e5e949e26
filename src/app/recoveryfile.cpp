#include "recoveryfile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>

namespace {

const QByteArray Magic("ORVELLE-RECOVERY 1\n");
const QString LockSuffix = QStringLiteral(".lock");

const QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// A process id repeats across PID namespaces (containers, sandboxes) that share the
// user's folder; the random part keeps two windows' names apart.
QString candidateName()
{
    return QStringLiteral("recovery-%1-%2.lua")
        .arg(QCoreApplication::applicationPid())
        .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
}

} // namespace

RecoveryFile::RecoveryFile(QString copyFolder, Snapshot textSnapshot, QObject *parent)
    : QObject(parent)
    , folder(std::move(copyFolder))
    , snapshot(std::move(textSnapshot))
{
    writeTimer.setSingleShot(true);
    connect(&writeTimer, &QTimer::timeout, this, &RecoveryFile::writeNow);
}

RecoveryFile::~RecoveryFile()
{
    forget();
}

QString RecoveryFile::defaultFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("recovery"));
}

void RecoveryFile::textChanged()
{
    if (!pendingSince.isValid())
        pendingSince.start();
    const qint64 longest = LongestWaitMs - pendingSince.elapsed();
    writeTimer.start(int(qBound<qint64>(0, longest, QuietMs)));
}

void RecoveryFile::forget()
{
    writeTimer.stop();
    pendingSince.invalidate();
    if (ownerLock != nullptr)
        QFile::remove(filePath);
}

// A name is this window's once its lock is held and no copy bears it: another
// window's orphan is never written over. The folder is closed to other users
// whoever made it.
bool RecoveryFile::claimName()
{
    constexpr int Attempts = 8;
    if (!QDir().mkpath(folder) || !QFile::setPermissions(folder, OwnerOnly | QFileDevice::ExeOwner))
        return false;
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        const QString candidate = QDir(folder).filePath(candidateName());
        auto lock = std::make_unique<QLockFile>(candidate + LockSuffix);
        if (!lock->tryLock(0) || QFileInfo::exists(candidate))
            continue;
        filePath = candidate;
        ownerLock = std::move(lock);
        return true;
    }
    return false;
}

void RecoveryFile::writeNow()
{
    writeTimer.stop();
    pendingSince.invalidate();
    if (ownerLock == nullptr && !claimName())
        return;
    // A copy that cannot be written leaves the last one; the script itself is not at
    // stake, and the next change tries again.
    QSaveFile file(filePath);
    if (file.open(QIODevice::WriteOnly) && file.setPermissions(OwnerOnly) && file.write(encode(snapshot())) >= 0)
        file.commit();
}

void RecoveryFile::keepForNextStart()
{
    writeNow();
    // Unlocked, the copy is an orphan; the lock file goes with the lock.
    ownerLock.reset();
}

QByteArray RecoveryFile::encode(const Contents &contents)
{
    return Magic + QUrl::toPercentEncoding(contents.originalPath) + '\n' + contents.text;
}

bool RecoveryFile::decode(const QByteArray &bytes, Contents &contents)
{
    if (!bytes.startsWith(Magic))
        return false;
    const int pathEnd = bytes.indexOf('\n', Magic.size());
    if (pathEnd < 0)
        return false;
    contents.originalPath = QUrl::fromPercentEncoding(bytes.mid(Magic.size(), pathEnd - Magic.size()));
    contents.text = bytes.mid(pathEnd + 1);
    return true;
}

QList<RecoveryFile::Orphan> RecoveryFile::orphans(const QString &folder)
{
    QList<Orphan> found;
    const QFileInfoList files = QDir(folder).entryInfoList({QStringLiteral("recovery-*.lua")}, QDir::Files,
                                                          QDir::Time);
    for (const QFileInfo &info : files) {
        QLockFile owner(info.filePath() + LockSuffix);
        // A living window may hold its lock for hours; only a dead owner makes a
        // lock stale.
        owner.setStaleLockTime(0);
        if (!owner.tryLock(0))
            continue;
        QFile file(info.filePath());
        Orphan orphan{info.filePath(), {}};
        if (file.open(QIODevice::ReadOnly) && decode(file.readAll(), orphan.contents))
            found.append(orphan);
        // Unlocked again: the lock file goes, the copy stays until it is dealt with.
    }
    return found;
}

void RecoveryFile::removeOrphan(const Orphan &orphan)
{
    QFile::remove(orphan.path);
}

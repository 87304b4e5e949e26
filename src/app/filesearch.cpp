/*
 * Searches the Lua files under a folder for a text or a regular expression on worker threads, and
 * delivers matches to this object's thread in batches. start checks the request, raises the
 * generation counter and starts a thread that runs run; run walks the folders, matches each line
 * and posts batches through queued calls to deliver. cancel raises the counter past every running
 * search's generation; run and deliver compare their own generation through isCurrent and stop or
 * drop their batch. The destructor waits for every thread still listed.
 */
#include "filesearch.h"

#include "scriptfile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <memory>

namespace {

// Case-insensitive unless matchCase; check and LineMatcher both use it, so a pattern is validated
// with the same options it is searched with.
QRegularExpression expressionOf(const FileSearchRequest &request)
{
    return QRegularExpression(request.pattern, request.matchCase ? QRegularExpression::NoPatternOption
                                                                 : QRegularExpression::CaseInsensitiveOption);
}

// Whether a line holds what the request looks for; made once per search, on its thread.
class LineMatcher
{
public:
    // The expression is built and optimized once, because it is matched against every line.
    explicit LineMatcher(const FileSearchRequest &request)
        : text(request.pattern)
        , sensitivity(request.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive)
        , useExpression(request.regularExpression)
    {
        if (useExpression) {
            expression = expressionOf(request);
            expression.optimize();
        }
    }

    // In expression mode a match anywhere in the line counts; in plain mode, the text occurring
    // anywhere in it.
    bool matches(const QStringRef &line) const
    {
        return useExpression ? expression.match(line).hasMatch() : line.contains(text, sensitivity);
    }

private:
    const QString text;
    const Qt::CaseSensitivity sensitivity;
    const bool useExpression;
    QRegularExpression expression;
};

// The suffix after the last dot is compared without case, so "a.LUA" and "x.tar.lua" both count.
bool isLuaFile(const QFileInfo &file)
{
    return file.suffix().compare(QLatin1String("lua"), Qt::CaseInsensitive) == 0;
}

} // namespace

FileSearch::FileSearch(QObject *parent)
    : QObject(parent)
{
}

// cancel first, so running searches stop at their next check instead of finishing their walk
// before the wait returns.
FileSearch::~FileSearch()
{
    cancel();
    for (QThread *thread : qAsConst(threads)) {
        thread->wait();
        delete thread;
    }
}

// Empty when the request can run, otherwise the first problem found. For an expression error the
// offset is raised by one, so characters count from 1.
QString FileSearch::check(const FileSearchRequest &request)
{
    if (request.pattern.isEmpty())
        return QStringLiteral("Nothing to find");
    if (request.regularExpression) {
        const QRegularExpression expression = expressionOf(request);
        if (!expression.isValid())
            return QStringLiteral("Invalid regular expression: %1 at character %2")
                .arg(expression.errorString())
                .arg(expression.patternErrorOffset() + 1);
    }
    if (request.folder.isEmpty() || !QFileInfo(request.folder).isDir())
        return QStringLiteral("There is no folder %1").arg(QDir::toNativeSeparators(request.folder));
    return QString();
}

// cancel comes before the check, so even a rejected request stops the search before it.
QString FileSearch::start(const FileSearchRequest &request)
{
    cancel();
    const QString problem = check(request);
    if (!problem.isEmpty())
        return problem;
    const int generation = ++current;
    searching = true;
    // The request is captured by value, so the caller's copy may change while the thread runs.
    QThread *thread = QThread::create([this, request, generation] { run(request, generation); });
    threads.append(thread);
    // A finished thread is removed from the list and deleted later on this object's thread.
    connect(thread, &QThread::finished, this, [this, thread] {
        threads.removeOne(thread);
        thread->deleteLater();
    });
    thread->start();
    return QString();
}

void FileSearch::cancel()
{
    ++current;
    searching = false;
}

void FileSearch::run(const FileSearchRequest &request, int generation)
{
    const LineMatcher matcher(request);
    const QDir root(QFileInfo(request.folder).absoluteFilePath());
    FileSearchProgress progress;
    QVector<FileMatch> pending;
    // A batch is taken before the next one goes, so a search that finds faster than
    // the window takes in grows its batches instead of the window's event queue.
    const auto batchesInFlight = std::make_shared<std::atomic<int>>(0);
    QElapsedTimer sinceDelivery;
    sinceDelivery.start();
    // Moves the pending matches into the queued call and clears pending, so the next batch starts
    // empty. progress is copied at this moment, and the shared counter outlives run for as long as
    // a batch is queued.
    const auto post = [&](bool last) {
        batchesInFlight->fetch_add(1);
        QMetaObject::invokeMethod(
            this,
            [this, generation, batchesInFlight, matches = std::move(pending), progress, last] {
                batchesInFlight->fetch_sub(1);
                deliver(generation, matches, progress, last);
            },
            Qt::QueuedConnection);
        pending.clear();
        sinceDelivery.restart();
    };

    // Depth first, each folder's files before its subfolders, both in name order.
    QStringList folders{root.absolutePath()};
    while (!folders.isEmpty() && isCurrent(generation)) {
        const QDir folder(folders.takeLast());
        for (const QFileInfo &file : folder.entryInfoList(QDir::Files, QDir::Name)) {
            if (!isLuaFile(file))
                continue;
            if (!isCurrent(generation))
                return;
            // Files over MaxFileBytes are not read and are counted as skipped, like files that
            // fail to read.
            const ScriptFile::ReadResult read =
                file.size() > MaxFileBytes ? ScriptFile::ReadResult() : ScriptFile::read(file.absoluteFilePath());
            if (!read.ok) {
                ++progress.filesSkipped;
                continue;
            }
            const QString name = root.relativeFilePath(file.absoluteFilePath());
            int number = 1;
            for (int start = 0; start <= read.text.size(); ++number) {
                // A line can take long to match (an expression that backtracks).
                if (!isCurrent(generation))
                    return;
                int end = read.text.indexOf(QLatin1Char('\n'), start);
                if (end < 0)
                    end = read.text.size();
                const QStringRef line = read.text.midRef(start, end - start);
                if (matcher.matches(line)) {
                    // Only the shown text is cut to MaxShownCharacters; the match is found on the
                    // whole line.
                    pending.append({name, number, line.left(FileMatch::MaxShownCharacters).toString()});
                    ++progress.matches;
                }
                start = end + 1;
            }
            ++progress.filesSearched;
            // Posts only when DeliveryMs has passed and no batch is still queued; otherwise
            // matches keep collecting in pending.
            if (sinceDelivery.elapsed() >= DeliveryMs && batchesInFlight->load() == 0)
                post(false);
        }
        // Hidden folders and links to folders (which may lead back up) are left out.
        const QFileInfoList subfolders = folder.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        // Walks the list backwards so that the first subfolder by name ends up on top of the
        // stack.
        for (auto subfolder = subfolders.crbegin(); subfolder != subfolders.crend(); ++subfolder) {
            if (!subfolder->isSymLink())
                folders.append(subfolder->absoluteFilePath());
        }
    }
    // The last post goes out even with nothing pending, since last=true is what ends the search; a
    // cancelled search posts nothing more.
    if (isCurrent(generation))
        post(true);
}

// Runs on this object's thread through the queued call, so a batch from a cancelled search is
// dropped here.
void FileSearch::deliver(int generation, const QVector<FileMatch> &matches, const FileSearchProgress &sofar, bool last)
{
    if (!isCurrent(generation))
        return;
    emit progressed(matches, sofar);
    // A receiver of progressed() may have cancelled or started another search.
    if (last && isCurrent(generation)) {
        // Cleared before finished is emitted, so its receivers see no search running.
        searching = false;
        emit finished(sofar);
    }
}

#include "scriptrunner.h"

#include "abortflag.h"
#include "gfxviewpixmap.h"
#include "luathread.h"
#include "processexit.h"
#include "resultviews.h"
#include "terminationsignals.h"
#include "wholefile.h"

#include <QApplication>
#include <QFile>
#include <QTimer>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <csignal>
#include <functional>
#include <iostream>
#include <limits>
#include <mutex>
#include <thread>
#include <vector>

// Where the stdin reader delivers lines; the thread pointer is cleared before the
// script thread goes away, and the reader never touches it after that.
struct ConsoleInputTarget
{
    std::mutex lock;
    LuaThread *thread = nullptr;

    void Deliver(const QByteArray &bytes)
    {
        std::lock_guard<std::mutex> guard(lock);
        if (thread != nullptr) // every byte as it is, NUL included
            thread->AddConsoleInput(bytes);
    }

    void End()
    {
        std::lock_guard<std::mutex> guard(lock);
        if (thread != nullptr)
            thread->EndConsoleInput();
    }

    void Detach()
    {
        std::lock_guard<std::mutex> guard(lock);
        thread = nullptr;
    }
};

namespace {

// read(2) on descriptor 0 rather than std::cin: the reader is left blocked at exit,
// and must not share stream objects with the rest of the process.
bool ReadStandardInput(QByteArray &chunk)
{
    char buffer[4096];
    ssize_t got = 0;
    do {
        got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    } while (got < 0 && errno == EINTR);
    if (got <= 0)
        return false;
    chunk = QByteArray(buffer, static_cast<int>(got));
    return true;
}

enum class ReadEnd { Complete, TooLong, Failed, TimedOut, Signalled };

struct ReadResult
{
    ReadEnd end = ReadEnd::Complete;
    int error = 0; // errno of a read that failed
};

// Reads a script from descriptor fd up to ScriptSizeLimit. A wait for bytes (a pipe,
// a terminal) gives up at the deadline, and at a termination signal, which the handler
// only notes while no event loop runs.
ReadResult ReadScriptBytes(int fd, const QDeadlineTimer &deadline, QByteArray &bytes)
{
    constexpr int WaitSliceMilliseconds = 50;
    constexpr int ChunkSize = 1 << 20;
    std::vector<char> chunk(ChunkSize);
    for (;;) {
        if (TerminationSignals::First() != 0)
            return {ReadEnd::Signalled};
        pollfd input{fd, POLLIN, 0};
        const int ready = ::poll(&input, 1, WaitSliceMilliseconds);
        if (ready <= 0) {
            if (ready < 0 && errno != EINTR)
                return {ReadEnd::Failed, errno};
            if (deadline.hasExpired())
                return {ReadEnd::TimedOut};
            continue;
        }
        const ssize_t got = ::read(fd, chunk.data(), chunk.size());
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got < 0)
            return {ReadEnd::Failed, errno};
        if (got == 0)
            return {ReadEnd::Complete};
        if (bytes.size() + got > ScriptRunner::ScriptSizeLimit)
            return {ReadEnd::TooLong};
        bytes.append(chunk.data(), static_cast<int>(got));
    }
}

// Input held back for the end of its line at most; a longer line goes in pieces, so
// that a source without line feeds still reaches the script.
constexpr int PendingInputLimit = 64 * 1024;

// Input arrives line by line, as typed lines do in the window: takes the complete
// lines off the front of pending, or all of it once it reaches PendingInputLimit.
QByteArray TakeCompleteLines(QByteArray &pending)
{
    const int end = pending.size() >= PendingInputLimit ? pending.size() : pending.lastIndexOf('\n') + 1;
    const QByteArray lines = pending.left(end);
    pending.remove(0, end);
    return lines;
}

// Reads what stdin holds already, without waiting, up to a bound: a source that is
// always ready (a device, a fast writer, a huge file) must not keep the script from
// starting. The rest follows while the script runs. False once stdin has ended.
bool ReadWaitingInput(QByteArray &pending)
{
    pollfd input{STDIN_FILENO, POLLIN, 0};
    QByteArray chunk;
    while (pending.size() < PendingInputLimit && ::poll(&input, 1, 0) > 0) {
        if (!ReadStandardInput(chunk))
            return false;
        pending += chunk;
    }
    return true;
}

// Hands stdin to the script line by line, then announces its end.
void FeedLines(std::shared_ptr<ConsoleInputTarget> target, QByteArray pending)
{
    QByteArray chunk;
    while (ReadStandardInput(chunk)) {
        pending += chunk;
        const QByteArray lines = TakeCompleteLines(pending);
        if (!lines.isEmpty())
            target->Deliver(lines);
    }
    if (!pending.isEmpty())
        target->Deliver(pending);
    target->End();
}

// QTimer counts in int milliseconds, about 24.8 days; a later deadline is waited for
// in steps. Not for a deadline that never comes.
void CallWhenExpired(QDeadlineTimer deadline, std::function<void()> action)
{
    const qint64 left = qBound<qint64>(0, deadline.remainingTime(), std::numeric_limits<int>::max());
    QTimer::singleShot(static_cast<int>(left), Qt::PreciseTimer, qApp, [deadline, action] {
        if (deadline.hasExpired())
            action();
        else
            CallWhenExpired(deadline, action);
    });
}

// The deadline of a timeout in seconds, from now; one beyond what a deadline counts
// (millions of years) never comes.
QDeadlineTimer TimeoutDeadline(double seconds)
{
    constexpr double Longest = 1e15;
    const double milliseconds = std::ceil(seconds * 1000.0);
    if (seconds <= 0 || milliseconds > Longest)
        return QDeadlineTimer(QDeadlineTimer::Forever);
    return QDeadlineTimer(static_cast<qint64>(milliseconds), Qt::PreciseTimer);
}

} // namespace

ScriptRunner::ScriptRunner(RunnerOptions runnerOptions)
    : options(std::move(runnerOptions))
    , inputTarget(std::make_shared<ConsoleInputTarget>())
    , timeout(TimeoutDeadline(options.timeoutSeconds))
{
}

ScriptRunner::~ScriptRunner()
{
    inputTarget->Detach();
}

// The bytes as they are, whatever their encoding: the interpreter takes bytes. Nothing
// when they can not be had; failureStatus says how the program ends then.
std::optional<QByteArray> ScriptRunner::LoadScript(int &failureStatus) const
{
    QByteArray bytes;
    if (options.source == RunnerOptions::Source::Code) {
        bytes = options.fileOrCode;
    } else {
        const bool fromFile = options.source == RunnerOptions::Source::File;
        const QByteArray name = fromFile ? options.fileOrCode : QByteArray("standard input");
        QFile file(QString::fromLocal8Bit(options.fileOrCode));
        if (fromFile && !file.open(QIODevice::ReadOnly)) {
            std::cerr << "orvelle-run: can not read " << name.constData() << ": "
                      << file.errorString().toLocal8Bit().constData() << std::endl;
            failureStatus = UsageError;
            return std::nullopt;
        }
        const ReadResult read = ReadScriptBytes(fromFile ? file.handle() : STDIN_FILENO, timeout, bytes);
        switch (read.end) {
        case ReadEnd::Complete:
            break;
        case ReadEnd::TooLong:
        case ReadEnd::Failed: {
            const QString reason = read.end == ReadEnd::TooLong
                ? QStringLiteral("it is longer than the limit of %1 GiB").arg(ScriptSizeLimit >> 30)
                : qt_error_string(read.error);
            std::cerr << "orvelle-run: can not read " << name.constData() << ": "
                      << reason.toLocal8Bit().constData() << std::endl;
            failureStatus = UsageError;
            return std::nullopt;
        }
        case ReadEnd::TimedOut:
            ReportTimeout();
            failureStatus = ScriptFailed;
            return std::nullopt;
        case ReadEnd::Signalled:
            failureStatus = TerminationSignals::ExitStatus(TerminationSignals::First());
            return std::nullopt;
        }
    }
    bytes.replace('\r', QByteArray());
    return bytes;
}

// Input that is waiting when the script starts is in its queue from the first
// instruction on (io.read(0) sees it); the rest follows as it comes.
void ScriptRunner::StartScript(LuaThread *thread, const QByteArray &script)
{
    inputTarget->thread = thread;
    if (options.source == RunnerOptions::Source::StandardInput) {
        thread->ExecuteCode(script, QByteArray(), options.commandLine);
        inputTarget->End(); // the script itself used up stdin
        return;
    }
    QByteArray pending;
    const bool inputGoesOn = ReadWaitingInput(pending);
    thread->ExecuteCode(script, inputGoesOn ? TakeCompleteLines(pending) : pending, options.commandLine);
    if (inputGoesOn)
        std::thread(FeedLines, inputTarget, pending).detach();
    else
        inputTarget->End();
}

// At the timeout the script is stopped; a little later the event loop ends, whether or
// not the script has.
void ScriptRunner::ArmTimeout(LuaThread *thread)
{
    if (timeout.isForever())
        return;
    CallWhenExpired(timeout, [this, thread] { Stop(thread, StopCause::Timeout); });
    CallWhenExpired(timeout + EndAfterTimeoutMilliseconds, [] { QCoreApplication::exit(ScriptFailed); });
}

void ScriptRunner::Stop(LuaThread *thread, StopCause cause)
{
    if (stopCause == StopCause::None)
        stopCause = cause;
    thread->RequestStop();
}

void ScriptRunner::ReportTimeout() const
{
    std::cerr << "orvelle-run: the script was stopped after the timeout of "
              << QByteArray::number(options.timeoutSeconds, 'g', 15).constData() << " s" << std::endl;
}

// How long the program may still wait for the script thread: until a little after the
// timeout, or for ever without one.
unsigned long ScriptRunner::MillisecondsLeftToEnd() const
{
    if (timeout.isForever())
        return ULONG_MAX;
    return static_cast<unsigned long>(qMax<qint64>(0, (timeout + EndAfterTimeoutMilliseconds).remainingTime()));
}

// A signal decides the status whatever the script did; a run that the timeout stopped
// says so, but not one that failed in its own way (a C function's error) meanwhile.
int ScriptRunner::StatusOfRun(const LuaThread &thread) const
{
    if (const int signal = TerminationSignals::First())
        return TerminationSignals::ExitStatus(signal);
    if (const std::optional<ScriptExit> exit = thread.LastRunExit())
        return exit->status;
    const bool failed = thread.LastRunFailed();
    if (failed && stopCause == StopCause::Timeout && thread.LastRunError().endsWith(QLatin1String(AbortMessage)))
        ReportTimeout();
    return failed ? ScriptFailed : Success;
}

// The script thread is still busy past the time the program may take (work in C that
// looks at no stop, a finalizer that does): the process ends without it.
void ScriptRunner::LeaveRunningThread() const
{
    const int signal = TerminationSignals::First();
    if (signal == 0)
        ReportTimeout();
    std::cout.flush();
    std::cerr.flush();
    ExitAtOnce(signal != 0 ? TerminationSignals::ExitStatus(signal) : ScriptFailed);
}

int ScriptRunner::Run()
{
    // A second signal ends the program at once, whatever it is waiting for.
    TerminationSignals termination({SIGINT, SIGTERM}, TerminationSignals::Repeat::EndAtOnce);
    int failureStatus = Success;
    const std::optional<QByteArray> script = LoadScript(failureStatus);
    if (!script)
        return failureStatus;

    ResultViews views;
    LuaThread scriptThread(&views, &views, &views, &views);
    LuaThread *thread = &scriptThread;
    if (options.memoryLimit != 0)
        thread->SetMemoryLimit(options.memoryLimit);
    // Queued behind every GUI request the script made, so all of them are done first.
    QObject::connect(thread, &LuaThread::LuaStopped, qApp, [] { QCoreApplication::exit(0); });
    // Standard error carries it, beside the script's errors; the status stays the run's.
    QObject::connect(&views, &ResultViews::SaveFailed, [](const QString &line) {
        std::cerr << line.toLocal8Bit().constData() << std::endl;
    });
    QObject::connect(&termination, &TerminationSignals::Received, qApp,
                     [this, thread] { Stop(thread, StopCause::Signal); });
    thread->SetProfiling(!options.profileFile.isEmpty());
    StartScript(thread, *script);
    ArmTimeout(thread);
    QApplication::exec();
    if (!thread->WaitForRunEnd(MillisecondsLeftToEnd()))
        LeaveRunningThread();
    // Requests of a run that ended as the time ran out.
    QCoreApplication::processEvents();
    inputTarget->Detach();
    // Finalizers are cut by the stop, but work in C inside one may still run on.
    if (!thread->CloseInterpreter(MillisecondsLeftToEnd()))
        LeaveRunningThread();
    const int status = StatusOfRun(*thread);
    return WriteProfile(*thread) || status != Success ? status : ScriptFailed;
}

// The folded stacks of a profiled run, however it ended; false when they could not be
// written (and said so).
bool ScriptRunner::WriteProfile(const LuaThread &thread) const
{
    const std::optional<ScriptProfile> profile = thread.LastRunProfile();
    if (options.profileFile.isEmpty() || !profile)
        return true;
    const QString failure = WholeFile::write(QString::fromLocal8Bit(options.profileFile), profile->FoldedText());
    if (failure.isEmpty())
        return true;
    std::cerr << "orvelle-run: could not write " << failure.toLocal8Bit().constData() << std::endl;
    return false;
}

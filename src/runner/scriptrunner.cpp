#include "scriptrunner.h"

#include "abortflag.h"
#include "gfxviewpixmap.h"
#include "luathread.h"
#include "resultviews.h"

#include <QApplication>
#include <QFile>
#include <QTimer>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <iostream>
#include <limits>
#include <mutex>
#include <thread>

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

QByteArray ReadAllStandardInput()
{
    QByteArray all;
    QByteArray chunk;
    while (ReadStandardInput(chunk))
        all += chunk;
    return all;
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

// QTimer counts in int milliseconds, about 24.8 days; a longer limit is waited for in
// steps of at most that. stopped is set when the limit is reached; it must outlive
// the event loop.
void StopAfter(LuaThread *thread, double milliseconds, bool *stopped)
{
    const double step = std::min(milliseconds, double(std::numeric_limits<int>::max()));
    QTimer::singleShot(static_cast<int>(std::ceil(step)), qApp, [thread, milliseconds, step, stopped] {
        if (milliseconds - step > 0) {
            StopAfter(thread, milliseconds - step, stopped);
        } else {
            *stopped = true;
            thread->RequestStop();
        }
    });
}

} // namespace

ScriptRunner::ScriptRunner(RunnerOptions runnerOptions)
    : options(std::move(runnerOptions))
    , inputTarget(std::make_shared<ConsoleInputTarget>())
{
}

ScriptRunner::~ScriptRunner()
{
    inputTarget->Detach();
}

bool ScriptRunner::LoadScript(QByteArray &script) const
{
    QByteArray bytes;
    switch (options.source) {
    case RunnerOptions::Source::Code:
        bytes = options.fileOrCode;
        break;
    case RunnerOptions::Source::StandardInput:
        bytes = ReadAllStandardInput();
        break;
    case RunnerOptions::Source::File: {
        QFile file(QString::fromLocal8Bit(options.fileOrCode));
        if (!file.open(QIODevice::ReadOnly)) {
            std::cerr << "orvelle-run: can not read " << options.fileOrCode.constData() << ": "
                      << file.errorString().toLocal8Bit().constData() << std::endl;
            return false;
        }
        bytes = file.readAll();
        break;
    }
    }
    // The bytes as they are, whatever their encoding: the interpreter takes bytes.
    script = bytes;
    script.replace('\r', QByteArray());
    return true;
}

// Input that is waiting when the script starts is in its queue from the first
// instruction on (io.read(0) sees it); the rest follows as it comes.
void ScriptRunner::StartScript(LuaThread *thread, const QByteArray &script)
{
    inputTarget->thread = thread;
    if (options.source == RunnerOptions::Source::StandardInput) {
        thread->ExecuteCode(script);
        inputTarget->End(); // the script itself used up stdin
        return;
    }
    QByteArray pending;
    const bool inputGoesOn = ReadWaitingInput(pending);
    thread->ExecuteCode(script, inputGoesOn ? TakeCompleteLines(pending) : pending);
    if (inputGoesOn)
        std::thread(FeedLines, inputTarget, pending).detach();
    else
        inputTarget->End();
}

void ScriptRunner::ArmTimeout(LuaThread *thread)
{
    if (options.timeoutSeconds > 0)
        StopAfter(thread, options.timeoutSeconds * 1000.0, &stoppedByTimeout);
}

// Only a run that failed was ended by the stop: one that had finished just before
// the limit was reached keeps its success and says nothing.
void ScriptRunner::ReportTimeout(bool runFailed) const
{
    if (stoppedByTimeout && runFailed)
        std::cerr << "orvelle-run: the script was stopped after the timeout of "
                  << QByteArray::number(options.timeoutSeconds, 'g', 15).constData() << " s" << std::endl;
}

int ScriptRunner::Run()
{
    QByteArray script;
    if (!LoadScript(script))
        return UsageError;

    ResultViews views;
    LuaThread scriptThread(&views, &views, &views, &views);
    LuaThread *thread = &scriptThread;
    if (options.memoryLimit != 0)
        thread->SetMemoryLimit(options.memoryLimit);
    // Queued behind every GUI request the script made, so all of them are done first.
    QObject::connect(thread, &LuaThread::LuaStopped, qApp, [] { QCoreApplication::exit(0); });
    StartScript(thread, script);
    ArmTimeout(thread);
    QApplication::exec();
    thread->WaitForRunEnd();
    QCoreApplication::processEvents();
    inputTarget->Detach();
    if (const std::optional<ScriptExit> exit = thread->LastRunExit())
        return exit->status;
    const bool failed = thread->LastRunFailed();
    ReportTimeout(failed);
    return failed ? ScriptFailed : Success;
}

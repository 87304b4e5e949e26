#include "scriptrunner.h"

#include "abortflag.h"
#include "luathread.h"
#include "windowmain.h"

#include <QApplication>
#include <QFile>
#include <QTimer>

#include <unistd.h>

#include <cerrno>
#include <iostream>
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
        if (thread != nullptr)
            thread->AddConsoleInput(QString::fromLatin1(bytes));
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

// Hands stdin to the script line by line, then announces its end.
void FeedLines(std::shared_ptr<ConsoleInputTarget> target)
{
    QByteArray pending;
    QByteArray chunk;
    while (ReadStandardInput(chunk)) {
        pending += chunk;
        int lineEnd = 0;
        while ((lineEnd = pending.indexOf('\n')) >= 0) {
            target->Deliver(pending.left(lineEnd + 1));
            pending.remove(0, lineEnd + 1);
        }
    }
    if (!pending.isEmpty())
        target->Deliver(pending);
    target->End();
}

// The window points the standard streams at its console; the runner wants the
// process's own streams back, so that what the console would show goes to them.
class StandardStreamsKeeper
{
public:
    StandardStreamsKeeper() : out(std::cout.rdbuf()), err(std::cerr.rdbuf()) {}
    void Restore() const
    {
        std::cout.rdbuf(out);
        std::cerr.rdbuf(err);
    }

private:
    std::streambuf *const out;
    std::streambuf *const err;
};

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

bool ScriptRunner::LoadScript(QString &script) const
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
    // Script files are 8-bit text, one byte per character, as the editor loads them.
    script = QString::fromLatin1(bytes);
    script.remove(QLatin1Char('\r'));
    return true;
}

void ScriptRunner::StartFeedingStandardInput(LuaThread *thread)
{
    inputTarget->thread = thread;
    if (options.source == RunnerOptions::Source::StandardInput) {
        inputTarget->End(); // the script itself used up stdin
        return;
    }
    std::thread(FeedLines, inputTarget).detach();
}

void ScriptRunner::ArmTimeout(LuaThread *thread)
{
    if (options.timeoutSeconds <= 0)
        return;
    const int milliseconds = static_cast<int>(options.timeoutSeconds * 1000.0);
    QTimer::singleShot(milliseconds, qApp, [thread] {
        thread->RequestStop();
    });
}

int ScriptRunner::Run()
{
    QString script;
    if (!LoadScript(script))
        return UsageError;

    const StandardStreamsKeeper streams;
    WindowMain window;
    streams.Restore();

    LuaThread *thread = window.scriptThread();
    // Queued behind every GUI request the script made, so all of them are done first.
    QObject::connect(thread, &LuaThread::LuaStopped, qApp, [] { QCoreApplication::exit(0); });
    thread->ExecuteCode(script);
    StartFeedingStandardInput(thread);
    ArmTimeout(thread);
    QApplication::exec();
    thread->wait();
    QCoreApplication::processEvents();
    inputTarget->Detach();
    return thread->LastRunFailed() ? ScriptFailed : Success;
}

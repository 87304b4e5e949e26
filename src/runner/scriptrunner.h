#pragma once

#include "commandline.h"
#include "runneroptions.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QString>

#include <memory>
#include <optional>

class LuaThread;
struct ConsoleInputTarget;

// Runs one script headless, as the Run action runs the editor text: console output
// goes to the process's stdout and stderr, console reads take the process's stdin,
// and GUI requests are carried out by the window's own result views, offscreen.
// Lives on the GUI thread; Run needs a QApplication.
class ScriptRunner
{
public:
    enum ExitStatus { Success = 0, ScriptFailed = 1, UsageError = CommandLine::UsageError };
    // How long after its timeout the program has ended, whatever the script does: the
    // stop, the requests made before it and the interpreter's end share this time.
    static constexpr int EndAfterTimeoutMilliseconds = 600;
    // The longest script a file or standard input may hold.
    static constexpr qint64 ScriptSizeLimit = qint64(1) << 30;

    // The timeout counts from here: make the runner first thing.
    explicit ScriptRunner(RunnerOptions options);
    ~ScriptRunner();

    ScriptRunner(const ScriptRunner &) = delete;
    ScriptRunner &operator=(const ScriptRunner &) = delete;

    int Run();

private:
    enum class StopCause { None, Timeout, Signal };

    std::optional<QByteArray> LoadScript(int &failureStatus) const;
    void StartScript(LuaThread *thread, const QByteArray &script);
    void ArmTimeout(LuaThread *thread);
    void Stop(LuaThread *thread, StopCause cause);
    int StatusOfRun(const LuaThread &thread) const;
    bool WriteProfile(const LuaThread &thread) const;
    void ReportTimeout() const;
    [[noreturn]] void LeaveRunningThread() const;
    unsigned long MillisecondsLeftToEnd() const;

    const RunnerOptions options;
    // Shared with the detached reader of stdin, which may outlive this object.
    std::shared_ptr<ConsoleInputTarget> inputTarget;
    // When the script is stopped; forever without a timeout.
    const QDeadlineTimer timeout;
    // What stopped the script first, if anything did.
    StopCause stopCause = StopCause::None;
};

#pragma once

#include "commandline.h"
#include "runneroptions.h"

#include <QByteArray>
#include <QString>

#include <memory>

class LuaThread;
struct ConsoleInputTarget;

// Runs one script headless, as the Run action runs the editor text: console output
// goes to the process's stdout and stderr, console reads take the process's stdin,
// and GUI requests are carried out by the window's own result views, offscreen.
// Lives on the GUI thread; needs a QApplication.
class ScriptRunner
{
public:
    enum ExitStatus { Success = 0, ScriptFailed = 1, UsageError = CommandLine::UsageError };

    explicit ScriptRunner(RunnerOptions options);
    ~ScriptRunner();

    ScriptRunner(const ScriptRunner &) = delete;
    ScriptRunner &operator=(const ScriptRunner &) = delete;

    int Run();

private:
    bool LoadScript(QByteArray &script) const;
    void StartScript(LuaThread *thread, const QByteArray &script);
    void ArmTimeout(LuaThread *thread);
    void ReportTimeout(bool runFailed) const;

    const RunnerOptions options;
    // Shared with the detached reader of stdin, which may outlive this object.
    std::shared_ptr<ConsoleInputTarget> inputTarget;
    bool stoppedByTimeout = false;
};

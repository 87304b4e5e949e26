#pragma once

#include "breakpointconditions.h"
#include "breakpointlist.h"
#include "consoleinputqueue.h"
#include "debugvalues.h"
#include "debugrecords.h"
#include "guirequestqueue.h"
#include "haltcontrol.h"
#include "memorybudget.h"
#include "profiler.h"
#include "interfacebreakpoints.h"
#include "interfacegui.h"
#include "interpreter.h"
#include "scriptexit.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QThread>

#include <atomic>
#include <limits>
#include <mutex>
#include <optional>
#include <string>

#include <llinegate.h>

struct lua_Debug;
struct lua_State;

// The worker thread on which all Lua code runs. One object lives as long as the main
// window; each run is one start of the thread that executes one chunk and ends.
// Public operations are called on the GUI thread unless their comment says otherwise;
// the InterfaceGUI operations are called on the script thread by library functions.
class LuaThread : public QThread, public InterfaceGUI, public InterfaceBreakpoints
{
    Q_OBJECT

public:
    static constexpr int MaxBreakpoints = BreakpointList::Capacity;
    // An expansion returns at most maxEntries entries.
    static constexpr int AllEntries = std::numeric_limits<int>::max();
    // Longest sleep of a console read between two looks at the abort flag.
    static constexpr int ConsoleWaitMilliseconds = ConsoleInputQueue::WaitMilliseconds;
    // Longest sleep of a halted script between two looks at the abort flag.
    static constexpr int HaltWaitMilliseconds = HaltControl::WaitMilliseconds;

    // Receivers may be null (a headless host that has no view of that kind).
    LuaThread(QObject *tableReceiver, QObject *gfxReceiver, QObject *diaReceiver,
              QObject *vecGfxReceiver);
    ~LuaThread() override;

    // Starts a run of code, with waitingInput already in the console input queue (input
    // that was there before the script started). Throws std::runtime_error while a
    // script is active; changes nothing then. The code is bytes, as a script file holds
    // them: its string constants reach the script exactly so. A command line, when
    // given, is the script's `arg` and `...`, as the stand-alone interpreter makes them.
    void ExecuteCode(const QByteArray &code, const QByteArray &waitingInput = QByteArray(),
                     const ScriptCommandLine &commandLine = {});
    // Starts a run of one line typed on the console, which prints the values of an
    // expression (see RunConsoleLine). Throws as ExecuteCode.
    void ExecuteConsoleLine(const QByteArray &line);
    // Whether a script is running as far as the GUI is concerned: true from
    // ExecuteCode until the run emits LuaStopped, and the one test of the console and
    // the window. The thread itself may still be returning a moment longer
    // (isRunning()); ExecuteCode waits for that.
    bool IsScriptActive() const { return scriptActive; }
    // Waits for the thread to return from its run, at most milliseconds; afterwards
    // everything the run wrote may be read on the calling thread. Use it instead of
    // QThread::wait(), whose ordering ThreadSanitizer can not follow.
    bool WaitForRunEnd(unsigned long milliseconds = ULONG_MAX);
    // Safe from any thread: the queue has its own lock.
    void AddConsoleInput(const QByteArray &bytes);
    // No more input will come: reads that find the queue empty return what they have
    // instead of waiting. Cleared by ExecuteCode. Safe from any thread.
    void EndConsoleInput();
    // Sets the abort flag and wakes every wait on the script side, so that the
    // script sees the stop at once. Safe from any thread.
    void RequestStop();
    // Whether the last finished run ended with an error (an abort included).
    bool LastRunFailed() const { return lastRunFailed; }
    // How the last finished run called os.exit, if it did; read after LuaStopped.
    std::optional<ScriptExit> LastRunExit() const;
    // The message the last finished run ended with ("ERROR: " left off), empty when
    // it ended without error; read after LuaStopped.
    QString LastRunError() const;
    // How long the last finished run took, halts left out; read after LuaStopped.
    double LastRunSeconds() const { return lastRunSeconds; }
    // Whether Stop (or a close) ended the last finished run.
    bool LastRunWasStopped() const { return lastRunStopped; }
    // Whether the next runs of scripts are profiled (see Profiler); console lines never
    // are. Takes effect at the next ExecuteCode.
    void SetProfiling(bool on) { profilingWanted = on; }
    bool IsProfiling() const { return profilingWanted; }
    // What the last finished run sampled, when it was profiled; read after LuaStopped.
    std::optional<ScriptProfile> LastRunProfile() const;
    // Whether the last run was a console line rather than a script.
    bool LastRunWasConsoleLine() const { return scriptIsConsoleLine; }
    // Throws std::runtime_error while a script is active.
    void ResetLua();
    // The most memory the interpreter may hold (see MemoryBudget); any thread.
    void SetMemoryLimit(std::size_t bytes);
    std::size_t MemoryLimit() const { return memoryBudget.Limit(); }
    // Stops the script and closes the interpreter on the script thread, waiting at most
    // milliseconds for both. True once the state is closed; the object runs nothing
    // more then. False when the thread still runs (work in C that looks at no stop):
    // the object must not be destroyed, and the process ends without it.
    bool CloseInterpreter(unsigned long milliseconds);

#define ORVELLE_OVERRIDE(group, request, parameters, arguments, values, method)                   \
    void group##request parameters override;
    ORVELLE_GUI_REQUESTS(ORVELLE_OVERRIDE, ORVELLE_NAME_FIRST)
#undef ORVELLE_OVERRIDE

    bool ConsoleReadNumber(double *value) override;
    bool ConsoleHasInput() override;
    bool ConsoleReadLine(char *buffer, int size) override;
    int ConsoleRead(char *buffer, int count) override;

    void ClearBreakpoints() override;
    void RemoveBreakpoint(int line) override;
    void AddBreakpoint(int line) override;
    bool IsBreakpoint(int line) override;
    bool IsDebugModeOn() override;
    int GetHaltedLine() override;

    // Settings of the breakpoint on `line` (a condition, a hit count, a log message);
    // they take effect only where the breakpoint list has the line. Throws
    // std::runtime_error with the first syntax error, arming nothing then; plain
    // settings remove the line's. RemoveBreakpoint and ClearBreakpoints drop them too.
    void SetBreakpointSettings(int line, const BreakpointSettings &settings) override;
    BreakpointSettings GetBreakpointSettings(int line) const;

    // Debugger commands, carried out by HaltControl. Throw std::runtime_error in the
    // wrong state ("not running", "debugger is halted").
    void SetDebugMode(bool on);
    void Halt();
    void Continue();
    void StepIn();
    void StepOut();
    void StepOver();

    // Whether the script is held in a halt now; any thread. The GUI learns of a halt
    // from LuaHalted; the console asks here where a typed line goes.
    bool IsHalted() const { return haltControl.IsHalted(); }

    // The message of the error the script is halted at (break on error), empty when
    // it is halted at a line or not halted.
    QString GetHaltError() const;
    // Why the script is halted, or why it last halted.
    HaltCause GetHaltCause() const { return haltControl.Cause(); }

    // The one way in to the halted interpreter, and so the one way to make a debugger
    // query: runs read(state, level) on the calling GUI thread against the state that
    // halted and the level of the halted function in it (FrameLevel gives another
    // frame's), and returns what read returns. The script acts on no command and no
    // stop until read has returned. Throws std::runtime_error("debugger not halted")
    // unless the script is halted, and std::runtime_error("query took too long") when
    // script code the reader runs (a metamethod) is cut after
    // QueryTimeLimitMilliseconds. A reader lets no Lua error escape: it runs
    // protected, as those of debugvalues.h do.
    template <class Reader>
    auto QueryHalted(Reader read)
    {
        Q_ASSERT(QThread::currentThread() == thread());
        return haltControl.ReadHalted(read);
    }

    // The queries other parts of the program name, each the reader of debugvalues.h
    // through QueryHalted; a query of its own is made the same way where it is shown,
    // without an operation here. `frame` is a row of GetCallStack.
    QList<CallStackEntry> GetCallStack() { return QueryHalted(&ReadCallStack); }
    QList<VariableEntry> GetGlobalVariables()
    {
        return QueryHalted([](lua_State *state, int) { return ReadGlobals(state); });
    }
    QList<VariableEntry> GetLocalVariables(int frame = 0)
    {
        return QueryHalted([&](lua_State *state, int level) { return ReadLocals(state, FrameLevel(level, frame)); });
    }
    QList<VariableEntry> ExpandGlobalTable(const QList<QVariant> &path, int maxEntries = AllEntries)
    {
        return QueryHalted([&](lua_State *state, int) { return ReadGlobalTable(state, path, {0, maxEntries}).entries; });
    }
    QList<VariableEntry> ExpandLocalTable(const QList<QVariant> &path, int maxEntries = AllEntries, int frame = 0)
    {
        return QueryHalted([&](lua_State *state, int level) {
            return ReadLocalTable(state, FrameLevel(level, frame), path, {0, maxEntries}).entries;
        });
    }

signals:
    void LuaStarted();
    void LuaStopped();
    void LuaHalted();
    void LuaContinued();

    // The requests, in the order of the interface but for the colour pairs.
#define ORVELLE_SIGNAL(group, request, parameters, arguments, values, method)                     \
    void Signal##group##request parameters;
    ORVELLE_GUI_REQUESTS(ORVELLE_SIGNAL, ORVELLE_COMPONENTS_FIRST)
#undef ORVELLE_SIGNAL

protected:
    void run() override;

private:
    void InstallInterpreter();
    // The parts of a run on the script thread; see run().
    bool RunScript(std::string *failure);
    void ReleaseExhaustedMemory();
    void RecordRunEnd(bool failed, const std::string &failure, std::chrono::steady_clock::duration spent);
    void ReportRunEnd();
    void CloseState();
    void StartRun(const QByteArray &code, const QByteArray &waitingInput, bool consoleLine,
                  const ScriptCommandLine &commandLine = {});

    void InstallHook(bool debugMode);
    static void Hook(lua_State *state, lua_Debug *record);
    static void DebugHook(lua_State *state, lua_Debug *record);
    // The script thread that runs on the calling thread, if any.
    static thread_local LuaThread *runningScriptThread;
    static int BreakOnError(lua_State *state);
    static int SetHookTold(lua_State *state);
    void WatchScriptHooks();

    QByteArray scriptCode;
    ScriptCommandLine scriptCommandLine;
    bool scriptIsConsoleLine = false;
    MemoryBudget memoryBudget;
    // The next start of the thread closes the state instead of running code.
    bool closingInterpreter = false;
    lua_State *luaState = nullptr;
    BreakpointList breakpoints;
    BreakpointConditions breakpointConditions;
    HaltControl haltControl{&breakpoints, [this] { emit LuaHalted(); },
                            [this] { emit LuaContinued(); }};
    // Lets the interpreter skip the hook for lines that can not halt: open while a
    // command is pending, and for the lines of the breakpoints (by line modulo).
    const lua_LineGate lineGate{haltControl.CommandWord(), breakpoints.GateBits(), breakpoints.GateStamp()};
    ConsoleInputQueue consoleInput;
    mutable std::mutex haltErrorLock;
    QString haltError;
    std::atomic<bool> lastRunFailed{false};
    std::atomic<bool> lastRunStopped{false};
    std::atomic<double> lastRunSeconds{0};
    // Script thread: whether this run has said that the script's own line hook
    // replaced the breakpoints.
    bool toldOfScriptHook = false;
    // Debug mode as last switched (SetDebugMode); GUI thread.
    bool debugModeWanted = false;
    // Guards what a run leaves for the GUI thread to read after it: its exit and error.
    mutable std::mutex lastRunExitLock;
    std::optional<ScriptExit> lastRunExit;
    QString lastRunError;
    std::optional<ScriptProfile> lastRunProfile;
    std::atomic<bool> profilingWanted{false};
    // Script thread; its clock thread only arms the hook.
    Profiler profiler;
    std::atomic<bool> scriptActive{false};
    // Carries the requests to the GUI thread; see luathreadgui.cpp.
    GuiRequestQueue guiRequests{this};
};

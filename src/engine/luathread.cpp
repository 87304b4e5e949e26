#include "luathread.h"

#include "abortflag.h"
#include "bytetext.h"
#include "guirequestconnections.h"
#include "hostpointer.h"
#include "interpreter.h"
#include "modules.h"
#include "scriptexit.h"
#include "threadhandoff.h"

#include <lua.h>

#include <QElapsedTimer>

#include <atomic>
#include <chrono>
#include <iostream>
#include <new>
#include <thread>
#include <clocale>
#include <stdexcept>

LuaThread::LuaThread(QObject *tableReceiver, QObject *gfxReceiver, QObject *diaReceiver,
                     QObject *vecGfxReceiver)
    : QThread(nullptr)
{
    // The application object adopts the desktop's locale, but the interpreter formats
    // and reads numbers with the C library: scripts keep the decimal point everywhere.
    std::setlocale(LC_NUMERIC, "C");
    InstallInterpreter();
    ConnectGuiRequests(this, tableReceiver, gfxReceiver, diaReceiver, vecGfxReceiver);
}

LuaThread::~LuaThread()
{
    // Destroying a QThread that still runs ends the program; the owner has asked the
    // script to stop.
    WaitForRunEnd();
    CloseState();
}

void LuaThread::InstallInterpreter()
{
    luaState = CreateInterpreter(&memoryBudget);
    if (luaState == nullptr)
        return;
    SetHost(luaState, this);
    lua_setaborthook(luaState, &LuaThread::Hook);
    // Consulted only while the line hook is set; installed once, so that switching debug
    // mode during a run does not write it under the running interpreter.
    lua_setlinegate(luaState, &lineGate);
    RegisterModules(luaState);
    WatchScriptHooks();
}

// A finalizer is script code: with the stop armed first, one that loops ends as a
// stopped script does, and the state's end is bounded. Finalizers written in C (files)
// run as ever.
void LuaThread::CloseState()
{
    if (luaState == nullptr)
        return;
    RequestAbort(luaState);
    lua_close(luaState);
    luaState = nullptr;
    ClearAbortRequest();
}

void LuaThread::ExecuteCode(const QByteArray &code, const QByteArray &waitingInput,
                            const ScriptCommandLine &commandLine)
{
    StartRun(code, waitingInput, false, commandLine);
}

void LuaThread::StartRun(const QByteArray &code, const QByteArray &waitingInput, bool consoleLine,
                         const ScriptCommandLine &commandLine)
{
    if (scriptActive)
        throw std::runtime_error("LuaThread: can not execute code because lua is running");
    // The last run has emitted LuaStopped; all that may be left of it is its return.
    WaitForRunEnd();
    scriptCode = code;
    scriptCommandLine = commandLine;
    scriptIsConsoleLine = consoleLine;
    consoleInput.Replace(waitingInput);
    // Cleared here, before the thread exists, so that a stop requested right after
    // this call is not lost. The hook armed by the last stop goes with it.
    ClearAbortRequest();
    // A line hook that the last run's script set in place of ours gives way again
    // in debug mode: every run starts with the breakpoints on.
    if (luaState != nullptr && (debugModeWanted || lua_gethook(luaState) == &LuaThread::Hook))
        InstallHook(debugModeWanted);
    scriptActive = true;
    start(QThread::InheritPriority);
}

void LuaThread::ExecuteConsoleLine(const QByteArray &line)
{
    StartRun(line, QByteArray(), true);
}

void LuaThread::AddConsoleInput(const QByteArray &bytes)
{
    consoleInput.Add(bytes);
}

void LuaThread::EndConsoleInput()
{
    consoleInput.End();
}

void LuaThread::RequestStop()
{
    if (luaState != nullptr)
        RequestAbort(luaState);
    else
        RequestAbort();
    consoleInput.WakeReaders();
    haltControl.WakeHalted();
    guiRequests.WakeWaiters();
}

void LuaThread::ResetLua()
{
    if (scriptActive)
        throw std::runtime_error("can not reset Lua because a script is running");
    WaitForRunEnd();
    CloseState();
    InstallInterpreter();
    debugModeWanted = false;
    haltControl.Reset();
    breakpointConditions.ForgetCompiled();
    ClearBreakpoints();
    consoleInput.Clear();
}

bool LuaThread::CloseInterpreter(unsigned long milliseconds)
{
    QElapsedTimer waited;
    waited.start();
    RequestStop();
    if (!WaitForRunEnd(milliseconds))
        return false;
    if (luaState == nullptr)
        return true;
    closingInterpreter = true;
    start(QThread::InheritPriority);
    const unsigned long spent = qMin<unsigned long>(static_cast<unsigned long>(waited.elapsed()), milliseconds);
    return WaitForRunEnd(milliseconds == ULONG_MAX ? ULONG_MAX : milliseconds - spent);
}

void LuaThread::run()
{
    if (closingInterpreter) {
        closingInterpreter = false;
        CloseState();
        threadhandoff::Release();
        return;
    }
    runningScriptThread = this;
    toldOfScriptHook = false;
    haltControl.BeginRun();
    breakpointConditions.BeginRun();
    bool failed = true;
    std::string failure;
    // Nothing may leave the thread, whose end must reach the window whatever happened:
    // an exception the interpreter did not catch (an allocation failure of ours, say)
    // ends the run like an error.
    const auto started = std::chrono::steady_clock::now();
    const bool profiling = profilingWanted && !scriptIsConsoleLine && luaState != nullptr;
    if (profiling)
        profiler.Begin(luaState, scriptCode, [this] { return haltControl.IsHalted(); });
    try {
        emit LuaStarted();
        failed = RunScript(&failure);
    } catch (...) {
    }
    const auto spent = std::chrono::steady_clock::now() - started - haltControl.HeldTime();
    std::optional<ScriptProfile> profile;
    if (profiling)
        profile = profiler.End(std::chrono::duration<double>(spent).count());
    {
        std::lock_guard<std::mutex> guard(lastRunExitLock);
        lastRunProfile = std::move(profile);
    }
    ReleaseExhaustedMemory();
    try {
        RecordRunEnd(failed, failure, spent);
    } catch (...) {
        lastRunFailed = true;
    }
    haltControl.EndRun();
    scriptActive = false;
    ReportRunEnd();
    threadhandoff::Release();
}

bool LuaThread::RunScript(std::string *failure)
{
    if (luaState == nullptr)
        return true;
    // In debug mode an error that no pcall catches halts the script where it was
    // raised, before the stack unwinds.
    lua_CFunction onError = IsDebugModeOn() ? &LuaThread::BreakOnError : nullptr;
    if (scriptIsConsoleLine)
        return RunConsoleLine(luaState, scriptCode.constData(), onError, failure) != 0;
    return RunChunk(luaState, scriptCode.constData(), onError, failure, scriptCommandLine) != 0;
}

namespace {

int CollectGarbage(lua_State *state)
{
    lua_gc(state, LUA_GCCOLLECT, 0);
    return 0;
}

} // namespace

// What filled the memory up to the limit is mostly garbage once the script has ended
// (a pcall caught the failure); until it is collected the next run, the console and
// the window's own allocations would fail.
void LuaThread::ReleaseExhaustedMemory()
{
    if (luaState != nullptr && memoryBudget.TakeRefusal())
        lua_cpcall(luaState, &CollectGarbage, nullptr);
}

void LuaThread::RecordRunEnd(bool failed, const std::string &failure, std::chrono::steady_clock::duration spent)
{
    lastRunSeconds = std::chrono::duration<double>(spent).count();
    lastRunStopped = failed && IsAbortRequested();
    const std::optional<ScriptExit> exit = luaState != nullptr ? TakeScriptExit(luaState) : std::nullopt;
    {
        std::lock_guard<std::mutex> guard(lastRunExitLock);
        lastRunExit = exit;
        lastRunError = failed ? bytetext::FromBytes(failure.data(), int(failure.size())) : QString();
    }
    // The script ended where it asked to; only the status it gave says more.
    lastRunFailed = failed && !exit;
}

// A queued signal allocates its event; where memory is short even after the
// collection, it is tried again while other threads give some back.
void LuaThread::ReportRunEnd()
{
    constexpr int Attempts = 20;
    constexpr auto Pause = std::chrono::milliseconds(50);
    for (int attempt = 1;; ++attempt) {
        try {
            emit LuaStopped();
            return;
        } catch (const std::bad_alloc &) {
            if (attempt == Attempts) {
                std::cerr << "ERROR: not enough memory to report the end of the script" << std::endl;
                return;
            }
            std::this_thread::sleep_for(Pause);
        }
    }
}

void LuaThread::SetMemoryLimit(std::size_t bytes)
{
    memoryBudget.SetLimit(bytes);
}

std::optional<ScriptExit> LuaThread::LastRunExit() const
{
    std::lock_guard<std::mutex> guard(lastRunExitLock);
    return lastRunExit;
}

std::optional<ScriptProfile> LuaThread::LastRunProfile() const
{
    std::lock_guard<std::mutex> guard(lastRunExitLock);
    return lastRunProfile;
}

QString LuaThread::LastRunError() const
{
    std::lock_guard<std::mutex> guard(lastRunExitLock);
    return lastRunError;
}

bool LuaThread::WaitForRunEnd(unsigned long milliseconds)
{
    const bool ended = wait(milliseconds);
    if (ended)
        threadhandoff::Acquire();
    return ended;
}

// The console operations of InterfaceGUI: script thread; see ConsoleInputQueue.

bool LuaThread::ConsoleReadNumber(double *value)
{
    return consoleInput.ReadNumber(value);
}

bool LuaThread::ConsoleHasInput()
{
    return consoleInput.HasInput();
}

bool LuaThread::ConsoleReadLine(char *buffer, int size)
{
    return consoleInput.ReadLine(buffer, size);
}

int LuaThread::ConsoleRead(char *buffer, int count)
{
    return consoleInput.Read(buffer, count);
}

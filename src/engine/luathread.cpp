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
    luaState = CreateInterpreter();
    if (luaState == nullptr)
        return;
    SetHost(luaState, this);
    lua_setaborthook(luaState, &LuaThread::Hook);
    // Consulted only while the line hook is set; installed once, so that switching debug
    // mode during a run does not write it under the running interpreter.
    lua_setlinegate(luaState, &lineGate);
    RegisterModules(luaState);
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

void LuaThread::ExecuteCode(const QByteArray &code, const QByteArray &waitingInput)
{
    StartRun(code, waitingInput, false);
}

void LuaThread::StartRun(const QByteArray &code, const QByteArray &waitingInput, bool consoleLine)
{
    if (scriptActive)
        throw std::runtime_error("LuaThread: can not execute code because lua is running");
    // The last run has emitted LuaStopped; all that may be left of it is its return.
    WaitForRunEnd();
    scriptCode = code;
    scriptIsConsoleLine = consoleLine;
    consoleInput.Replace(waitingInput);
    // Cleared here, before the thread exists, so that a stop requested right after
    // this call is not lost. The hook armed by the last stop goes with it.
    ClearAbortRequest();
    if (luaState != nullptr && lua_gethook(luaState) == &LuaThread::Hook)
        InstallHook((lua_gethookmask(luaState) & LUA_MASKLINE) != 0);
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
    emit LuaStarted();
    haltControl.BeginRun();
    breakpointConditions.BeginRun();
    bool failed = true;
    std::string failure;
    try {
        if (luaState != nullptr) {
            // In debug mode an error that no pcall catches halts the script where it
            // was raised, before the stack unwinds.
            lua_CFunction onError = IsDebugModeOn() ? &LuaThread::BreakOnError : nullptr;
            const auto runner = scriptIsConsoleLine ? &RunConsoleLine : &RunChunk;
            failed = runner(luaState, scriptCode.constData(), onError, &failure) != 0;
        }
    } catch (...) {
        // An exception the interpreter did not catch (an allocation failure, say)
        // ends the run like an error; the thread must still report its end.
    }
    const std::optional<ScriptExit> exit = luaState != nullptr ? TakeScriptExit(luaState) : std::nullopt;
    {
        std::lock_guard<std::mutex> guard(lastRunExitLock);
        lastRunExit = exit;
        lastRunError = failed ? bytetext::FromBytes(failure.data(), int(failure.size())) : QString();
    }
    // The script ended where it asked to; only the status it gave says more.
    lastRunFailed = failed && !exit;
    haltControl.EndRun();
    scriptActive = false;
    emit LuaStopped();
    threadhandoff::Release();
}

std::optional<ScriptExit> LuaThread::LastRunExit() const
{
    std::lock_guard<std::mutex> guard(lastRunExitLock);
    return lastRunExit;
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

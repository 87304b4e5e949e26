#include "luathread.h"

#include "abortflag.h"
#include "interpreter.h"
#include "modules.h"

#include <lua.h>

#include <stdexcept>

LuaThread::LuaThread(QObject *tableReceiver, QObject *gfxReceiver, QObject *diaReceiver,
                     QObject *vecGfxReceiver)
    : QThread(nullptr)
{
    Q_UNUSED(tableReceiver);
    Q_UNUSED(gfxReceiver);
    Q_UNUSED(diaReceiver);
    Q_UNUSED(vecGfxReceiver);
    for (auto &slot : breakpoints)
        slot.store(-1);
    InstallInterpreter();
    ResetRunFlags();
    ClearBreakpoints();
}

LuaThread::~LuaThread()
{
    if (luaState != nullptr)
        lua_close(luaState);
}

void LuaThread::InstallInterpreter()
{
    luaState = CreateInterpreter();
    if (luaState == nullptr)
        return;
    RegisterModules(luaState);
}

void LuaThread::ResetRunFlags()
{
    halted = false;
    debugCommand = CmdNone;
    running = false;
    stepDepth = -1;
}

void LuaThread::ClearConsoleInput()
{
    QMutexLocker lock(&consoleInputMutex);
    consoleInput.clear();
}

void LuaThread::ExecuteCode(const QString &code)
{
    if (isRunning())
        throw std::runtime_error("LuaThread: can not execute code because lua is running");
    scriptCode = code;
    ClearConsoleInput();
    start(QThread::InheritPriority);
}

void LuaThread::AddConsoleInput(const QString &text)
{
    const QByteArray bytes = text.toLatin1();
    QMutexLocker lock(&consoleInputMutex);
    consoleInput.insert(consoleInput.end(), bytes.cbegin(), bytes.cend());
}

void LuaThread::ResetLua()
{
    if (running)
        throw std::runtime_error("can not reset Lua because a script is running");
    if (luaState != nullptr)
        lua_close(luaState);
    InstallInterpreter();
    ResetRunFlags();
    ClearBreakpoints();
    ClearConsoleInput();
}

void LuaThread::run()
{
    emit LuaStarted();
    ClearAbortRequest();
    haltedLine = -1;
    running = true;
    stepDepth = -1;
    debugCommand = CmdNone;
    try {
        if (luaState != nullptr) {
            const QByteArray bytes = scriptCode.toLatin1();
            RunChunk(luaState, bytes.constData());
        }
    } catch (...) {
        // An exception the interpreter did not catch (an allocation failure, say)
        // ends the run like an error; the thread must still report its end.
    }
    running = false;
    haltedLine = -1;
    stepDepth = -1;
    debugCommand = CmdNone;
    emit LuaStopped();
}

void LuaThread::ClearBreakpoints()
{
    for (auto &slot : breakpoints)
        slot.store(-1);
}

void LuaThread::RemoveBreakpoint(int line)
{
    for (int i = 0; i < MaxBreakpoints; ++i) {
        if (breakpoints[i].load() != line)
            continue;
        for (int j = i; j + 1 < MaxBreakpoints; ++j) {
            const std::int32_t next = breakpoints[j + 1].load();
            breakpoints[j].store(next);
            if (next == -1)
                return;
        }
        breakpoints[MaxBreakpoints - 1].store(-1);
        return;
    }
}

void LuaThread::AddBreakpoint(int line)
{
    for (auto &slot : breakpoints) {
        const std::int32_t held = slot.load();
        if (held == line)
            return;
        if (held == -1) {
            slot.store(line);
            return;
        }
    }
    throw std::runtime_error("maximum number of breakpoints reached");
}

bool LuaThread::IsBreakpoint(int line)
{
    for (const auto &slot : breakpoints) {
        const std::int32_t held = slot.load();
        if (held == line)
            return true;
        if (held == -1)
            return false;
    }
    return false;
}

bool LuaThread::IsDebugModeOn()
{
    return luaState != nullptr && lua_gethook(luaState) != nullptr;
}

int LuaThread::GetHaltedLine()
{
    return haltedLine;
}

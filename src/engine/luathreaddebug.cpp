// The debugger core of the script thread: the breakpoint list, the commands, the line
// hook that halts the script, and the queries the GUI makes while it is halted.

#include "luathread.h"

#include "abortflag.h"
#include "debugvalues.h"
#include "hostpointer.h"

#include <lauxlib.h>
#include <lua.h>

#include <algorithm>
#include <stdexcept>

void LuaThread::ClearBreakpoints()
{
    breakpoints.Clear();
}

void LuaThread::RemoveBreakpoint(int line)
{
    breakpoints.Remove(line);
}

void LuaThread::AddBreakpoint(int line)
{
    breakpoints.Add(line);
}

bool LuaThread::IsBreakpoint(int line)
{
    return breakpoints.Contains(line);
}

bool LuaThread::IsDebugModeOn()
{
    return luaState != nullptr && lua_gethook(luaState) != nullptr;
}

int LuaThread::GetHaltedLine()
{
    return haltedLine;
}

// ---- Commands (GUI thread) ----

void LuaThread::SetDebugMode(bool on)
{
    if (halted)
        throw std::runtime_error("debugger is halted");
    if (luaState == nullptr)
        return;
    if (on) {
        lua_sethook(luaState, &LuaThread::DebugHook, LUA_MASKLINE, 0);
    } else {
        lua_sethook(luaState, nullptr, 0, 0);
    }
}

void LuaThread::RequireRunning() const
{
    if (!running)
        throw std::runtime_error("not running");
}

void LuaThread::Halt()
{
    RequireRunning();
    if (halted)
        return;
    stepDepth = -1;
    debugCommand = CmdBreak;
}

// The command is written before the release, so the woken hook sees it.
void LuaThread::SendResumeCommand(DebugCommand command)
{
    RequireRunning();
    if (!halted)
        return;
    debugCommand = command;
    resumeSemaphore.release();
}

void LuaThread::Continue()
{
    SendResumeCommand(CmdContinue);
}

void LuaThread::StepIn()
{
    SendResumeCommand(CmdStepIn);
}

void LuaThread::StepOut()
{
    SendResumeCommand(CmdStepOut);
}

void LuaThread::StepOver()
{
    SendResumeCommand(CmdStepOver);
}

// ---- The halt (script thread) ----
//
// Depths are counted in the state that runs the line, a coroutine's included, so that
// steps inside a coroutine stay inside it.

void LuaThread::DebugHook(lua_State *state, lua_Debug *record)
{
    auto *thread = dynamic_cast<LuaThread *>(GetHost(state));
    if (thread == nullptr || record->event != LUA_HOOKLINE)
        return;
    // A query's metamethod runs Lua code on the GUI thread; it never halts. Nor does
    // a coroutine that kept the hook after debug mode was switched off.
    if (QThread::currentThread() != thread || lua_gethook(thread->luaState) == nullptr)
        return;
    if (!thread->ShouldHaltAt(state, record->currentline))
        return;
    thread->HoldHalted(state, 0, record->currentline, true);
}

bool LuaThread::ShouldHaltAt(lua_State *state, int line)
{
    if (debugCommand == CmdBreak) {
        const int bound = stepDepth;
        if (bound == -1 || bound >= lua_getdepth(state))
            return true;
    }
    return IsBreakpoint(line);
}

// Holds the script at `line` (of the function at `level` in `state`) until a command
// or Stop releases it, and returns the command it acted on (CmdNone after Stop).
int LuaThread::HoldHalted(lua_State *state, int level, int line, bool stepsAllowed)
{
    debugCommand = CmdNone;
    haltedState = state;
    haltedLevel = level;
    haltedLine = line;
    halted = true;
    emit LuaHalted();
    int command = CmdNone;
    for (;;) {
        resumeSemaphore.tryAcquire(1, HaltWaitMilliseconds);
        std::lock_guard<std::mutex> lock(debugQueryMutex);
        if (IsAbortRequested()) {
            debugCommand = CmdNone;
            halted = false;
            break;
        }
        command = debugCommand;
        if (command != CmdNone && command != CmdBreak) {
            ActOnResumeCommand(state, command, stepsAllowed);
            halted = false;
            break;
        }
        // A surplus release woke the wait without a command: wait again.
    }
    haltedState = nullptr;
    haltedLine = -1;
    emit LuaContinued();
    return command;
}

void LuaThread::ActOnResumeCommand(lua_State *state, int command, bool stepsAllowed)
{
    if (!stepsAllowed || command == CmdContinue) {
        debugCommand = CmdNone;
        return;
    }
    if (command == CmdStepIn)
        stepDepth = -1;
    else if (command == CmdStepOut)
        stepDepth = std::max(lua_getdepth(state) - 1, 0);
    else
        stepDepth = lua_getdepth(state);
    debugCommand = CmdBreak;
}

// The message handler of a debug-mode run: called at the point of an error that no
// pcall catches, before the stack unwinds. It halts at the innermost level that has
// a line, then lets the error go on; a Stop while halted turns it into the abort.
int LuaThread::BreakOnError(lua_State *state)
{
    auto *thread = dynamic_cast<LuaThread *>(GetHost(state));
    if (thread == nullptr || IsAbortRequested())
        return 1;
    lua_Debug record;
    int level = 1; // level 0 is this handler
    int line = -1;
    for (; line <= 0 && lua_getstack(state, level, &record); ++level) {
        lua_getinfo(state, "l", &record);
        line = record.currentline;
    }
    if (line <= 0)
        return 1;
    --level;
    thread->HoldHalted(state, level, line, false);
    if (IsAbortRequested()) {
        luaL_where(state, level);
        lua_pushliteral(state, "SCRIPT EXECUTION ABORTED!");
        lua_concat(state, 2);
    }
    return 1;
}

// ---- Queries (GUI thread) ----

template <class Read>
auto LuaThread::ReadHalted(Read read)
{
    std::lock_guard<std::mutex> lock(debugQueryMutex);
    if (!halted)
        throw std::runtime_error("debugger not halted");
    return read(haltedState.load(), haltedLevel.load());
}

QList<CallStackEntry> LuaThread::GetCallStack()
{
    return ReadHalted([](lua_State *state, int level) { return ReadCallStack(state, level); });
}

QList<VariableEntry> LuaThread::GetGlobalVariables()
{
    return ReadHalted([](lua_State *state, int) { return ReadGlobals(state); });
}

QList<VariableEntry> LuaThread::GetLocalVariables()
{
    return ReadHalted([](lua_State *state, int level) { return ReadLocals(state, level); });
}

QList<VariableEntry> LuaThread::ExpandGlobalTable(const QList<QVariant> &path, int maxEntries)
{
    return ReadHalted([&](lua_State *state, int) { return ReadGlobalTable(state, path, maxEntries); });
}

QList<VariableEntry> LuaThread::ExpandLocalTable(const QList<QVariant> &path, int maxEntries)
{
    return ReadHalted([&](lua_State *state, int level) {
        return ReadLocalTable(state, level, path, maxEntries);
    });
}

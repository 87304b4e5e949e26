// The debugger face of the script thread: the breakpoint list and the commands, which
// it hands to BreakpointList and HaltControl, the line hook and the error handler that
// halt the script, and the queries the GUI makes while it is halted.

#include "luathread.h"

#include "abortflag.h"
#include "boundedquery.h"
#include "bytetext.h"
#include "debugvalues.h"
#include "hostpointer.h"

#include <lauxlib.h>
#include <lua.h>

#include <atomic>
#include <iostream>
#include <mutex>
#include <stdexcept>

void LuaThread::ClearBreakpoints()
{
    breakpoints.Clear();
    breakpointConditions.Clear();
}

void LuaThread::RemoveBreakpoint(int line)
{
    breakpoints.Remove(line);
    breakpointConditions.Remove(line);
}

void LuaThread::SetBreakpointSettings(int line, const BreakpointSettings &settings)
{
    breakpointConditions.Set(line, settings);
}

BreakpointSettings LuaThread::GetBreakpointSettings(int line) const
{
    return breakpointConditions.Get(line);
}

void LuaThread::AddBreakpoint(int line)
{
    breakpoints.Add(line);
}

bool LuaThread::IsBreakpoint(int line)
{
    return breakpoints.Contains(line);
}

// A hook that only a stop armed is not debug mode; one set by a script counts as
// it always did.
bool LuaThread::IsDebugModeOn()
{
    if (luaState == nullptr || lua_gethook(luaState) == nullptr)
        return false;
    return lua_gethook(luaState) != &LuaThread::Hook || (lua_gethookmask(luaState) & LUA_MASKLINE) != 0;
}

int LuaThread::GetHaltedLine()
{
    return haltControl.HaltedLine();
}

// ---- Commands (GUI thread) ----

void LuaThread::SetDebugMode(bool on)
{
    if (haltControl.IsHalted())
        throw std::runtime_error("debugger is halted");
    if (luaState == nullptr)
        return;
    debugModeWanted = on;
    InstallHook(on);
}

// The one hook serves the debugger (line events) and the stop (count events), so a
// stop armed during the run survives switching debug mode.
void LuaThread::InstallHook(bool debugMode)
{
    const int mask = (debugMode ? LUA_MASKLINE : 0) | (IsAbortRequested() ? LUA_MASKCOUNT : 0);
    lua_sethook(luaState, mask != 0 ? &LuaThread::Hook : nullptr, mask, (mask & LUA_MASKCOUNT) ? 1 : 0);
}

void LuaThread::Halt()
{
    haltControl.Halt();
}

void LuaThread::Continue()
{
    haltControl.SendResumeCommand(CmdContinue);
}

void LuaThread::StepIn()
{
    haltControl.SendResumeCommand(CmdStepIn);
}

void LuaThread::StepOut()
{
    haltControl.SendResumeCommand(CmdStepOut);
}

void LuaThread::StepOver()
{
    haltControl.SendResumeCommand(CmdStepOver);
}

// ---- The halt (script thread) ----

thread_local LuaThread *LuaThread::runningScriptThread = nullptr;

// Count events come from a stop (lua_armabort) and from a profile's sample
// (lua_armsample), return events only from a sample, line events only in debug mode.
// The sample is taken first; a stop then still ends the script at once.
void LuaThread::Hook(lua_State *state, lua_Debug *record)
{
    if (record->event == LUA_HOOKLINE) {
        DebugHook(state, record);
        return;
    }
    LuaThread *const thread = runningScriptThread;
    const bool profiled = thread != nullptr && thread->profiler.IsOn() &&
                          GetHost(state) == static_cast<InterfaceGUI *>(thread);
    if (profiled)
        thread->profiler.Serve(state);
    if (record->event == LUA_HOOKCOUNT)
        ServeAbortCount(state);
    else if (!profiled)
        Profiler::Disarm(state);
}

// The host is this thread's script thread exactly when the state is its own; the
// thread-local pointer replaces a type test on every line event that passes the gate.
void LuaThread::DebugHook(lua_State *state, lua_Debug *record)
{
    LuaThread *const thread = runningScriptThread;
    if (thread == nullptr || GetHost(state) != static_cast<InterfaceGUI *>(thread) ||
        record->event != LUA_HOOKLINE)
        return;
    // A query's metamethod runs Lua code on the GUI thread, where the pointer is null;
    // it never halts. Nor does a coroutine that kept the hook after debug mode was
    // switched off.
    if ((lua_gethookmask(thread->luaState) & LUA_MASKLINE) == 0)
        return;
    if (!thread->haltControl.ShouldHaltAt(state, record->currentline))
        return;
    // A breakpoint's settings narrow its own halt, never that of a step or Halt; a
    // step onto a log point still prints it.
    const bool breakpointHalts = thread->breakpointConditions.ShouldHalt(state, record, record->currentline);
    const bool requested = thread->haltControl.IsRequestedHere(state);
    if (!breakpointHalts && !requested)
        return;
    // A step that ends on a breakpoint's line halts for the step.
    const HaltCause cause = requested ? thread->haltControl.RequestedCause() : HaltCause::Breakpoint;
    thread->haltControl.HoldHalted(state, 0, record->currentline, cause);
}

namespace {

// The library's own debug.sethook, kept where no script can reach it.
lua_CFunction librarySetHook = nullptr;

} // namespace

// Takes the place of debug.sethook. Script code that a debugger query runs (a
// metamethod, a condition) can not take the query's time limit away with it: the
// limit's hook is put back at once. Breakpoints halt through the interpreter's one
// hook, so a line hook of the script's own silently takes their place; the user is
// told, once a run.
int LuaThread::SetHookTold(lua_State *state)
{
    LuaThread *const thread = runningScriptThread;
    lua_State *const target = lua_type(state, 1) == LUA_TTHREAD ? lua_tothread(state, 1) : state;
    const bool debugging = thread != nullptr && lua_gethook(target) == &LuaThread::Hook &&
                           (lua_gethookmask(target) & LUA_MASKLINE) != 0;
    lua_pushcfunction(state, librarySetHook);
    lua_insert(state, 1);
    lua_call(state, lua_gettop(state) - 1, 0);
    KeepQueryBound(target);
    if (debugging && !thread->toldOfScriptHook && lua_gethook(target) != &LuaThread::Hook &&
        (lua_gethookmask(target) & LUA_MASKLINE) != 0) {
        thread->toldOfScriptHook = true;
        std::cerr << "the script set a line hook of its own; breakpoints do not halt while it is set" << std::endl;
    }
    return 0;
}

void LuaThread::WatchScriptHooks()
{
    lua_getglobal(luaState, "debug");
    if (lua_istable(luaState, -1)) {
        lua_getfield(luaState, -1, "sethook");
        if (lua_tocfunction(luaState, -1) != nullptr)
            librarySetHook = lua_tocfunction(luaState, -1);
        lua_pop(luaState, 1);
        if (librarySetHook != nullptr) {
            lua_pushcfunction(luaState, &LuaThread::SetHookTold);
            lua_setfield(luaState, -2, "sethook");
        }
    }
    lua_pop(luaState, 1);
}

namespace {

// The error value as the end of the run reports it: up to a NUL, "unknown" when it
// is no text.
QString ErrorMessageText(lua_State *state)
{
    const char *text = lua_isstring(state, 1) ? lua_tostring(state, 1) : nullptr;
    return text != nullptr ? bytetext::FromBytes(text) : QStringLiteral("unknown");
}

} // namespace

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
    // Said at once: the user sees why the script halted before deciding what to do.
    const QString message = ErrorMessageText(state);
    std::cerr << "halted at error: " << message.toUtf8().constData() << std::endl;
    {
        std::lock_guard<std::mutex> lock(thread->haltErrorLock);
        thread->haltError = message;
    }
    thread->haltControl.HoldHalted(state, level, line, HaltCause::Error);
    {
        std::lock_guard<std::mutex> lock(thread->haltErrorLock);
        thread->haltError.clear();
    }
    if (IsAbortRequested()) {
        luaL_where(state, level);
        lua_pushliteral(state, "SCRIPT EXECUTION ABORTED!");
        lua_concat(state, 2);
    }
    return 1;
}

// ---- Queries (GUI thread): see QueryHalted ----

QString LuaThread::GetHaltError() const
{
    std::lock_guard<std::mutex> lock(haltErrorLock);
    return haltError;
}

#include "haltcontrol.h"

#include "abortflag.h"
#include "breakpointlist.h"

#include <lua.h>

#include <algorithm>
#include <utility>

HaltControl::HaltControl(const BreakpointList *breakpoints, std::function<void()> onHalted,
                         std::function<void()> onContinued)
    : breakpoints(breakpoints), onHalted(std::move(onHalted)), onContinued(std::move(onContinued))
{
}

void HaltControl::Reset()
{
    halted = false;
    SetCommand(CmdNone);
    running = false;
    stepDepth = -1;
    haltedState = nullptr;
}

// A command left pending from the last run (a Halt without debug mode) is dropped.
void HaltControl::BeginRun()
{
    ForgetRunState();
    running = true;
}

void HaltControl::EndRun()
{
    running = false;
    ForgetRunState();
}

void HaltControl::ForgetRunState()
{
    haltedLine = -1;
    stepDepth = -1;
    heldTime = {};
    SetCommand(CmdNone);
}

// The command word is the gate's `open` word: the interpreter keeps its verdicts on
// the gate until the stamp says it changed.
void HaltControl::SetCommand(std::int32_t command)
{
    debugCommand = command;
    breakpoints->NoteGateChange();
}

void HaltControl::RequireRunning() const
{
    if (!running)
        throw std::runtime_error("not running");
}

// Under the halt's lock: a Halt that lands as the script enters a halt would leave
// CmdBreak in the command word of that halt, and the first-command rule would then
// refuse every Continue and step.
void HaltControl::Halt()
{
    RequireRunning();
    std::lock_guard<std::mutex> lock(queryMutex);
    if (halted)
        return;
    stepDepth = -1;
    requestedCause = HaltCause::Halt;
    SetCommand(CmdBreak);
}

// The test of the halt and the write of the command happen under the lock that the
// halted script holds while it acts on a command: a command sent as the script leaves
// the halt would otherwise overwrite the step it left for (CmdBreak) and the script
// would run on. The first command of a halt is the one acted on. The command is
// written before the release, so the woken script sees it.
void HaltControl::SendResumeCommand(DebugCommand command)
{
    RequireRunning();
    std::lock_guard<std::mutex> lock(queryMutex);
    if (!halted || debugCommand != CmdNone)
        return;
    SetCommand(command);
    resumeSemaphore.release();
}

void HaltControl::WakeHalted()
{
    resumeSemaphore.release();
}

bool HaltControl::IsRequestedHere(lua_State *state) const
{
    if (debugCommand != CmdBreak)
        return false;
    const int bound = stepDepth;
    return bound == -1 || bound >= lua_getdepth(state);
}

int HaltControl::HoldHalted(lua_State *state, int level, int line, HaltCause cause)
{
    const auto heldSince = std::chrono::steady_clock::now();
    const bool stepsAllowed = cause != HaltCause::Error;
    {
        std::lock_guard<std::mutex> lock(queryMutex);
        SetCommand(CmdNone);
        haltedState = state;
        haltedLevel = level;
        haltedLine = line;
        haltedCause = cause;
        halted = true;
    }
    onHalted();
    int command = CmdNone;
    for (;;) {
        resumeSemaphore.tryAcquire(1, WaitMilliseconds);
        std::lock_guard<std::mutex> lock(queryMutex);
        if (IsAbortRequested()) {
            SetCommand(CmdNone);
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
    heldTime += std::chrono::steady_clock::now() - heldSince;
    onContinued();
    return command;
}

void HaltControl::ActOnResumeCommand(lua_State *state, int command, bool stepsAllowed)
{
    if (!stepsAllowed || command == CmdContinue) {
        SetCommand(CmdNone);
        return;
    }
    if (command == CmdStepIn)
        stepDepth = -1;
    else if (command == CmdStepOut)
        stepDepth = std::max(lua_getdepth(state) - 1, 0);
    else
        stepDepth = lua_getdepth(state);
    requestedCause = HaltCause::Step;
    SetCommand(CmdBreak);
}

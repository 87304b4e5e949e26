#pragma once

#include <QSemaphore>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <stdexcept>

class BreakpointList;
struct lua_State;

enum DebugCommand : std::int32_t {
    CmdNone = 0,
    CmdBreak = 1,
    CmdContinue = 2,
    CmdStepIn = 3,
    CmdStepOut = 4,
    CmdStepOver = 5,
};

// Why a script halted: a breakpoint's line, a step's end, the Halt command, or an
// error that no pcall catches (where the script can not go on line by line).
enum class HaltCause { Breakpoint, Step, Halt, Error };

// The halt of the debugger: the command the GUI gives, the decision whether a line
// halts, the wait of the halted script and the exclusion between it and the queries.
//
// Commands and queries come from the GUI thread; IsRequestedHere and HoldHalted run on
// the script thread, in the line hook or the error handler. The command word is also
// the line gate's `open` word: while a command is pending every line reaches the hook.
// Depths are counted in the state that runs the line, a coroutine's included, so that
// steps inside a coroutine stay inside it.
class HaltControl
{
public:
    // Longest sleep of a halted script between two looks at the abort flag.
    static constexpr int WaitMilliseconds = 500;

    // onHalted and onContinued are called on the script thread as a halt begins and
    // as it ends.
    HaltControl(const BreakpointList *breakpoints, std::function<void()> onHalted,
                std::function<void()> onContinued);

    // Forgets the state of any run, for a new interpreter. No script may be running.
    void Reset();
    // Script thread, at the start and the end of a run; commands are accepted between.
    void BeginRun();
    void EndRun();

    // GUI thread; throw std::runtime_error("not running") outside a run.
    // Halt stops the script at its next line (nothing while halted); a resume command
    // releases a halted script and is ignored while it is not halted or once another
    // command has released this halt.
    void Halt();
    void SendResumeCommand(DebugCommand command);
    // Makes a halted script look at the abort flag now. Any thread.
    void WakeHalted();

    bool IsHalted() const { return halted; }
    // The line of the halt, or -1.
    int HaltedLine() const { return haltedLine; }
    const std::atomic<std::int32_t> *CommandWord() const { return &debugCommand; }

    // Script thread: whether a Halt or a step halts the script here, whatever the
    // breakpoints say.
    bool IsRequestedHere(lua_State *state) const;
    // Script thread: the cause of a halt that IsRequestedHere asked for.
    HaltCause RequestedCause() const { return requestedCause; }
    // Script thread: holds the script at `line` (of the function at `level` in `state`)
    // until a command or a stop releases it, and returns the command it acted on
    // (CmdNone after a stop). Steps act as Continue at an error.
    int HoldHalted(lua_State *state, int level, int line, HaltCause cause);
    // The cause of the present halt, or of the last one.
    HaltCause Cause() const { return haltedCause; }
    // Script thread: how long the script has been held since its run began.
    std::chrono::steady_clock::duration HeldTime() const { return heldTime; }

    // GUI thread: runs read(haltedState, haltedLevel) while the script is halted and
    // returns its result; the script acts on no command and no stop meanwhile. Throws
    // std::runtime_error("debugger not halted") unless halted, without calling read.
    template <class Reader>
    auto ReadHalted(Reader read)
    {
        std::lock_guard<std::mutex> lock(queryMutex);
        if (!halted)
            throw std::runtime_error("debugger not halted");
        return read(haltedState.load(), haltedLevel.load());
    }

private:
    void RequireRunning() const;
    void SetCommand(std::int32_t command);
    void ForgetRunState();
    void ActOnResumeCommand(lua_State *state, int command, bool stepsAllowed);

    const BreakpointList *const breakpoints;
    const std::function<void()> onHalted;
    const std::function<void()> onContinued;
    std::atomic<bool> running{false};
    std::atomic<std::int32_t> haltedLine{-1};
    std::atomic<bool> halted{false};
    std::atomic<std::int32_t> debugCommand{CmdNone};
    // Released by a command and by a stop; the halted script waits on it.
    QSemaphore resumeSemaphore{1};
    std::atomic<std::int32_t> stepDepth{-1};
    std::atomic<HaltCause> requestedCause{HaltCause::Halt};
    std::atomic<HaltCause> haltedCause{HaltCause::Breakpoint};
    // Script thread only.
    std::chrono::steady_clock::duration heldTime{};
    // The state that halted (a coroutine's, when the halt is inside one) and the
    // level of the halted function in it; the queries read these.
    std::atomic<lua_State *> haltedState{nullptr};
    std::atomic<int> haltedLevel{0};
    // Held by a query for its whole duration and by the halted script before it
    // acts on a command or on Stop, so a query never reads a running interpreter;
    // and by a resume command, so that it never lands after the halt has ended.
    // A standard mutex, so that the thread sanitizer sees the exclusion too.
    std::mutex queryMutex;
};

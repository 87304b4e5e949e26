#pragma once

#include "scriptprofile.h"

#include <QByteArray>

#include <atomic>
#include <ctime>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include <lauxlib.h>
#include <lua.h>

// The sampling profiler of a run. A clock thread of its own asks for a sample for
// every IntervalMicroseconds of processor time the script thread has used (so that
// other programs on the machine do not shift the shares, and a wait takes none),
// looking about as often, by arming the interpreter's hook for one instruction, as
// a stop does (lua_armsample), and touches the interpreter in no other way. The hook,
// on the script thread, records the running coroutine's stack (Serve). Time inside a
// C function, where no instruction runs, is sampled as the function returns, with the
// weight of every tick it took: the sample holds the C function above the line that
// called it.
class Profiler
{
public:
    static constexpr int IntervalMicroseconds = 1000;
    // Frames a sample keeps, the innermost; a deeper stack loses its outermost ones.
    static constexpr int MaxFrames = 256;

    Profiler() = default;
    ~Profiler();
    Profiler(const Profiler &) = delete;
    Profiler &operator=(const Profiler &) = delete;

    // Script thread, before the chunk runs: starts the clock for `state`, whose own
    // text (the functions whose lines are the editor's) is `scriptText`. While
    // `paused` says so (a halt), the clock asks for nothing.
    void Begin(lua_State *state, const QByteArray &scriptText, std::function<bool()> paused);
    // Script thread, after the chunk ended however it ended: stops the clock and
    // returns what was sampled, over `seconds` of run time.
    ScriptProfile End(double seconds);
    // Script thread: whether a profile is being taken.
    bool IsOn() const { return on; }

    // Script thread, from the hook, for a count or return event: disarms the events a
    // sample armed, then records the stack for the ticks that asked for a sample. A stop armed
    // meanwhile is armed again, so that it still wins.
    void Serve(lua_State *state);
    // Script thread, from the hook, for an event that no profile asked for (a stale
    // arm in a coroutine that outlived its run): only disarms.
    static void Disarm(lua_State *state);

private:
    void Tick();
    void Record(lua_State *state, int ticks);
    int FunctionIndex(lua_State *state, const lua_Frame &frame);
    void ResolveFunction(lua_State *state, const lua_Frame &frame, ProfileFunction &function);
    void AddStack(std::size_t hash, bool truncated, int ticks);

    bool on = false;
    lua_State *mainState = nullptr;
    QByteArray script;
    std::function<bool()> paused;
    // The script thread's processor clock, and how much of it the ticks have covered.
    clockid_t cpuClock = CLOCK_THREAD_CPUTIME_ID;
    long long coveredNanoseconds = 0;
    // Ticks asked for and not yet answered: a C function that runs for many ticks is
    // answered once, as it returns, with the weight of all of them.
    std::atomic<int> pending{0};

    // The clock thread and how it is told to end.
    std::thread clock;
    std::mutex clockMutex;
    std::condition_variable clockWake;
    bool stopping = false;

    // Script thread only. The functions met are anchored in the registry for the run
    // (anchorRef), so that no address is reused for another while the run lasts.
    std::vector<lua_Frame> frames;
    std::vector<ProfileFrame> sample;
    std::unordered_map<const void *, int> functionIndex;
    std::unordered_map<std::size_t, std::vector<int>> stacksByHash;
    ScriptProfile profile;
    int anchorRef = LUA_NOREF;
    int anchored = 0;
};

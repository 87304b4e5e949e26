#include "profiler.h"

#include "abortflag.h"

#include <lauxlib.h>

#include <pthread.h>

#include <chrono>
#include <cstring>

namespace {

int MakeAnchor(lua_State *state)
{
    auto *ref = static_cast<int *>(lua_touserdata(state, 1));
    lua_newtable(state);
    *ref = luaL_ref(state, LUA_REGISTRYINDEX);
    return 0;
}

long long ClockNanoseconds(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

std::size_t CombineHash(std::size_t hash, std::size_t value)
{
    return hash ^ (value + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2));
}

} // namespace

Profiler::~Profiler()
{
    if (clock.joinable()) {
        {
            std::lock_guard<std::mutex> lock(clockMutex);
            stopping = true;
        }
        clockWake.notify_all();
        clock.join();
    }
}

void Profiler::Begin(lua_State *state, const QByteArray &scriptText, std::function<bool()> pausedNow)
{
    mainState = state;
    script = scriptText;
    paused = std::move(pausedNow);
    profile = ScriptProfile();
    functionIndex.clear();
    stacksByHash.clear();
    frames.assign(MaxFrames + 1, lua_Frame{});
    sample.reserve(MaxFrames);
    anchored = 0;
    anchorRef = LUA_NOREF;
    // Without the anchor (no memory) a function's address could only be reused by
    // another after a collection; the profile is taken all the same.
    lua_cpcall(state, &MakeAnchor, &anchorRef);
    pending = 0;
    stopping = false;
    on = true;
    pthread_getcpuclockid(pthread_self(), &cpuClock);
    coveredNanoseconds = ClockNanoseconds(cpuClock);
    clock = std::thread(&Profiler::Tick, this);
}

ScriptProfile Profiler::End(double seconds)
{
    {
        std::lock_guard<std::mutex> lock(clockMutex);
        stopping = true;
    }
    clockWake.notify_all();
    clock.join();
    on = false;
    // The last request may still be armed on the main state; nothing is left to arm it.
    Disarm(mainState);
    pending = 0;
    luaL_unref(mainState, LUA_REGISTRYINDEX, anchorRef);
    anchorRef = LUA_NOREF;
    functionIndex.clear();
    stacksByHash.clear();
    profile.seconds = seconds;
    return std::move(profile);
}

// Clock thread. It looks about every interval; the processor time used since the last
// tick decides how many samples the next stack stands for.
void Profiler::Tick()
{
    using Clock = std::chrono::steady_clock;
    const auto interval = std::chrono::microseconds(IntervalMicroseconds);
    auto next = Clock::now();
    std::unique_lock<std::mutex> lock(clockMutex);
    for (;;) {
        next += interval;
        const auto now = Clock::now();
        if (next < now)
            next = now + interval;
        if (clockWake.wait_until(lock, next, [this] { return stopping; }))
            return;
        const long long used = ClockNanoseconds(cpuClock) - coveredNanoseconds;
        const int ticks = int(used / (IntervalMicroseconds * 1000LL));
        coveredNanoseconds += ticks * (IntervalMicroseconds * 1000LL);
        if (ticks == 0 || (paused && paused()))
            continue;
        // The request before the arm: the hook disarms, then takes the request.
        pending.fetch_add(ticks);
        lua_armsample(mainState);
    }
}

void Profiler::Disarm(lua_State *state)
{
    const int mask = lua_gethookmask(state) & ~(LUA_MASKCOUNT | LUA_MASKRET);
    lua_sethook(state, mask != 0 ? lua_gethook(state) : nullptr, mask, 0);
    // A stop that armed the count before the line above must not be lost by it.
    std::atomic_thread_fence(std::memory_order_seq_cst);
    if (IsAbortRequested())
        lua_armabort(state);
}

void Profiler::Serve(lua_State *state)
{
    Disarm(state);
    const int ticks = pending.exchange(0);
    if (ticks > 0)
        Record(state, ticks);
}

void Profiler::Record(lua_State *state, int ticks)
{
    int count = lua_getframes(state, frames.data(), MaxFrames + 1);
    const bool truncated = count > MaxFrames;
    if (truncated)
        count = MaxFrames;
    // The C functions below the outermost Lua function are the host's way into the
    // chunk, not the script's.
    while (!truncated && count > 0 && frames[count - 1].line < 0)
        --count;
    sample.clear();
    std::size_t hash = std::size_t(truncated);
    for (int i = 0; i < count; ++i) {
        const ProfileFrame frame{FunctionIndex(state, frames[i]), frames[i].line};
        sample.push_back(frame);
        hash = CombineHash(CombineHash(hash, std::size_t(frame.function)), std::size_t(frame.line));
    }
    AddStack(hash, truncated, ticks);
    profile.samples += ticks;
}

void Profiler::AddStack(std::size_t hash, bool truncated, int ticks)
{
    std::vector<int> &candidates = stacksByHash[hash];
    for (int index : candidates) {
        ProfileStack &stack = profile.stacks[std::size_t(index)];
        if (stack.truncated == truncated && stack.frames == sample) {
            stack.count += ticks;
            return;
        }
    }
    candidates.push_back(int(profile.stacks.size()));
    profile.stacks.push_back(ProfileStack{sample, ticks, truncated});
}

int Profiler::FunctionIndex(lua_State *state, const lua_Frame &frame)
{
    const auto found = functionIndex.find(frame.function);
    if (found != functionIndex.end())
        return found->second;
    ProfileFunction function;
    ResolveFunction(state, frame, function);
    const int index = int(profile.functions.size());
    profile.functions.push_back(function);
    functionIndex.emplace(frame.function, index);
    return index;
}

// Once per function and run: its name as the caller of this first sample names it.
void Profiler::ResolveFunction(lua_State *state, const lua_Frame &frame, ProfileFunction &function)
{
    lua_Debug record;
    if (!lua_getstack(state, frame.level, &record) || !lua_getinfo(state, "Snf", &record)) {
        function.name = QStringLiteral("?");
        function.chunk = QStringLiteral("?");
        return;
    }
    if (anchorRef != LUA_NOREF) {
        lua_rawgeti(state, LUA_REGISTRYINDEX, anchorRef);
        lua_insert(state, -2);
        lua_rawseti(state, -2, ++anchored);
    }
    lua_pop(state, 1);
    function.isC = std::strcmp(record.what, "C") == 0;
    function.lineDefined = function.isC ? -1 : record.linedefined;
    function.inScript = !function.isC && std::strcmp(record.source, script.constData()) == 0;
    function.chunk = function.isC ? QStringLiteral("C") :
                     function.inScript ? QStringLiteral("script") : QString::fromLatin1(record.short_src);
    if (std::strcmp(record.what, "main") == 0)
        function.name = QStringLiteral("main chunk");
    else if (record.name != nullptr)
        function.name = QString::fromLatin1(record.name);
    else
        function.name = function.isC ? QStringLiteral("C function") : QStringLiteral("anonymous");
}

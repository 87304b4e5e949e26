// The sys and string_ex modules: an abortable pause, the clock, and a plain split.

#include "arguments.h"
#include "modulelists.h"

#include <abortflag.h>

#include <lauxlib.h>
#include <lua.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <thread>

namespace {

// A stop request must end a delay promptly, so the script thread never sleeps
// longer than this before it looks at the abort flag again.
constexpr std::chrono::milliseconds delaySlice(50);

int sys_delay(lua_State *L)
{
    const double seconds = ArgNumber(L, 1);
    if (!(seconds > 0))
        return 0;
    const double milliseconds = std::trunc(seconds * 1000.0);
    if (milliseconds < 1)
        return 0;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    // A deadline past the clock's last moment is a wait until stopped; the sum is
    // only formed when it fits.
    const auto room = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::time_point::max() - start);
    const Clock::time_point end = milliseconds >= static_cast<double>(room.count())
        ? Clock::time_point::max()
        : start + std::chrono::milliseconds(static_cast<long long>(milliseconds));
    for (;;) {
        RaiseAbortIfRequested(L);
        const Clock::time_point now = Clock::now();
        if (now >= end)
            return 0;
        std::this_thread::sleep_for(std::min<Clock::duration>(end - now, delaySlice));
    }
}

int sys_time(lua_State *L)
{
    const long long milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch()).count();
    lua_pushnumber(L, static_cast<lua_Number>(milliseconds) / 1000.0);
    return 1;
}

int sys_time_str(lua_State *L)
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char text[64];
    const size_t length = std::strftime(text, sizeof text, "%H:%M:%S %Y-%m-%d", &local);
    lua_pushlstring(L, text, length);
    return 1;
}

int string_ex_split(lua_State *L)
{
    // Both are taken up to their first zero byte.
    const char *text = ArgString(L, 1);
    const char *separator = ArgString(L, 2);
    const size_t separatorLength = std::strlen(separator);
    lua_newtable(L);
    if (*text == '\0')
        return 1;
    if (separatorLength == 0) {
        // An empty separator matches everywhere without advancing: the text stays whole.
        lua_pushstring(L, text);
        lua_rawseti(L, -2, 1);
        return 1;
    }
    int k = 1;
    const char *p = text;
    AbortPoll poll(L);
    while (*p != '\0') {
        const char *found = std::strstr(p, separator);
        poll.Bytes(found != nullptr ? found - p : 0);
        if (found == nullptr) {
            lua_pushstring(L, p);
            lua_rawseti(L, -2, k);
            break;
        }
        lua_pushlstring(L, p, static_cast<size_t>(found - p));
        lua_rawseti(L, -2, k++);
        p = found + separatorLength;
    }
    return 1;
}

} // namespace

extern const FunctionListEntry sysFunctions[] = {
    {"delay", sys_delay},
    {nullptr, nullptr},
};

extern const PropertyListEntry sysProperties[] = {
    {"time_str", sys_time_str, nullptr},
    {"time", sys_time, nullptr},
    {nullptr, nullptr, nullptr},
};

extern const FunctionListEntry stringExFunctions[] = {
    {"split", string_ex_split},
    {nullptr, nullptr},
};

extern const PropertyListEntry stringExProperties[] = {
    {nullptr, nullptr, nullptr},
};

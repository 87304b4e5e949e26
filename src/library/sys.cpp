// The sys and string_ex modules: an abortable pause, the clock, and a plain split.

#include "arguments.h"
#include "modulelists.h"

#include <abortflag.h>

#include <lauxlib.h>
#include <lua.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string_view>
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
    // Both are taken up to their first zero byte, measured once: a search that looked
    // for the end of the text again at every piece would make a long split quadratic.
    const std::string_view text(ArgString(L, 1));
    const std::string_view separator(ArgString(L, 2));
    lua_newtable(L);
    if (text.empty())
        return 1;
    if (separator.empty()) {
        // An empty separator matches everywhere without advancing: the text stays whole.
        lua_pushlstring(L, text.data(), text.size());
        lua_rawseti(L, -2, 1);
        return 1;
    }
    int k = 1;
    std::size_t at = 0;
    AbortPoll poll(L);
    while (at < text.size()) {
        const std::size_t found = text.find(separator, at);
        poll.Bytes(found != std::string_view::npos ? std::int64_t(found - at) : 0);
        const std::string_view piece = text.substr(at, found == std::string_view::npos ? std::string_view::npos : found - at);
        lua_pushlstring(L, piece.data(), piece.size());
        lua_rawseti(L, -2, k++);
        if (found == std::string_view::npos)
            break;
        at = found + separator.size();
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

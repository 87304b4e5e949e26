// The training run of the profile-guided Lua build: runs Lua files on the instrumented
// interpreter and LuaSocket core, so that the compiler learns where their time goes.
//
// usage: luatrainer MILLISECONDS FILE... [-- FILE...]
//
// Each file runs in a fresh state, protected, with the standard input and output on
// /dev/null (a fixture that reads gets nothing at once). A file still running after
// MILLISECONDS is stopped through the abort hook, as Stop does, since some fixtures
// wait for a stop on purpose. The files after "--" run as in debug mode, with the
// line hook set and a line gate with breakpoints on other lines, so that the profile
// does not make the debugger's path the slow one. Most fixtures need modules that this bare interpreter
// lacks and end with an error early; they are counted, not failures. The exit status
// is 0 unless a file can not be read.

#include <labort.h>
#include <lauxlib.h>
#include <llinegate.h>
#include <lua.h>
#include <lualib.h>
#include <luasocket.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

void AbortHook(lua_State *L, lua_Debug *record)
{
    if (record->event == LUA_HOOKCOUNT && luaAbortFlag.load() != 0)
        luaL_error(L, "SCRIPT EXECUTION ABORTED!");
}

// Debug mode as the script thread sets it up: no command pending, breakpoints on
// lines that the programs do not have.
const std::atomic<std::int32_t> noCommand{0};
std::atomic<std::uint32_t> breakpointBits[LUA_LINEGATE_WORDS];
// Set once before the runs: every function asks the gate once and keeps its verdict.
const std::atomic<std::uint32_t> gateStamp{2};
const lua_LineGate debugGate{&noCommand, breakpointBits, &gateStamp};

void SetUpDebugMode(lua_State *L)
{
    for (int line : {3000, 3010, 3020})
        breakpointBits[line / 32].store(breakpointBits[line / 32].load() | (1u << (line % 32)));
    lua_setlinegate(L, &debugGate);
    lua_sethook(L, &AbortHook, LUA_MASKLINE, 0);
}

lua_State *NewState()
{
    lua_State *L = luaL_newstate();
    if (L == nullptr)
        return nullptr;
    luaL_openlibs(L);
    lua_pushcfunction(L, luaopen_socket_core);
    lua_pushstring(L, "socket");
    lua_call(L, 1, 1);
    lua_setglobal(L, "socket");
    lua_setaborthook(L, &AbortHook);
    return L;
}

// Returns 0 when the file ran to its end, 1 when it ended with an error, 2 when it
// could not be loaded for want of the file.
int RunFile(const char *path, std::chrono::milliseconds limit, bool debugMode)
{
    lua_State *L = NewState();
    if (L == nullptr)
        return 2;
    if (debugMode)
        SetUpDebugMode(L);
    std::mutex lock;
    std::condition_variable ended;
    bool done = false;
    luaAbortFlag.store(0);
    // The state is armed only while the run holds it: the lock orders the arm before
    // the close.
    std::thread watchdog([&] {
        std::unique_lock<std::mutex> guard(lock);
        if (!ended.wait_for(guard, limit, [&] { return done; })) {
            luaAbortFlag.store(1);
            lua_armabort(L);
        }
    });
    int status = luaL_loadfile(L, path);
    const bool missing = status == LUA_ERRFILE;
    if (status == 0)
        status = lua_pcall(L, 0, 0, 0);
    {
        std::lock_guard<std::mutex> guard(lock);
        done = true;
    }
    ended.notify_all();
    watchdog.join();
    lua_close(L);
    luaAbortFlag.store(0);
    return missing ? 2 : status != 0 ? 1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: luatrainer MILLISECONDS FILE...\n");
        return 2;
    }
    const std::chrono::milliseconds limit(std::atoi(argv[1]));
    if (std::freopen("/dev/null", "r", stdin) == nullptr || std::freopen("/dev/null", "w", stdout) == nullptr)
        return 2;
    int files = 0;
    int failed = 0;
    bool debugMode = false;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) {
            debugMode = true;
            continue;
        }
        const int result = RunFile(argv[i], limit, debugMode);
        if (result == 2) {
            std::fprintf(stderr, "luatrainer: can not read %s\n", argv[i]);
            return 1;
        }
        ++files;
        failed += result;
    }
    std::fprintf(stderr, "luatrainer: %d runs, %d ended early with an error\n", files, failed);
    return 0;
}

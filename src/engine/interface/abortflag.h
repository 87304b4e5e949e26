#pragma once

#include <atomic>
#include <cstdint>

// The process-wide stop request: 0 means run. Set by the GUI thread (Stop, closing the
// window), cleared by the script thread at the start of every run, read by the
// interpreter before each instruction and by every wait on the script side.
extern std::atomic<std::int32_t> luaAbortFlag;

inline bool IsAbortRequested()
{
    return luaAbortFlag.load(std::memory_order_relaxed) != 0;
}

inline void RequestAbort()
{
    luaAbortFlag.store(1, std::memory_order_relaxed);
}

inline void ClearAbortRequest()
{
    luaAbortFlag.store(0, std::memory_order_relaxed);
}

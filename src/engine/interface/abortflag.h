#pragma once

#include <labort.h>

// The process-wide stop request, `luaAbortFlag`, lives in the patched interpreter,
// whose instruction loop reads it before every instruction: 0 means run. Set by the
// GUI thread (Stop, closing the window), cleared when a run is started, before its
// thread exists, read by every wait on the script side.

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

/*
 * Defines the single atomic flag the header declares, zero at start.
 */
#include "abortflag.h"

std::atomic<std::int32_t> luaAbortFlag{0};

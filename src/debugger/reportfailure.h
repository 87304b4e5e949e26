#pragma once

#include <functional>

// Runs an operation of the script thread that throws when misused (see LuaThread) and
// reports its failure on the console as "ERROR: " and the message; nothing else
// changes. Returns whether the operation succeeded.
bool reportFailure(const std::function<void()> &operation);

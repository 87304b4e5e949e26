#pragma once

// Ends the process at once with status: what standard output and error hold is
// written out, but no destructor runs. For a program whose script thread did not end in time: the
// thread object must not be destroyed while it runs, and nothing may wait for it.
[[noreturn]] void ExitAtOnce(int status);

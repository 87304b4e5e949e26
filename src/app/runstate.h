#pragma once

struct WindowMainForm;

enum class RunState { Idle, Running, Halted };

// Enables and disables the commands and debugger widgets that make sense in the given
// state. In Running, Halt follows the Debug check mark as it is at that moment.
void applyRunState(const WindowMainForm &form, RunState state);

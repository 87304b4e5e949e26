#pragma once

struct BreakpointSettings;

// The breakpoint list and the debugger state queries, implemented by the script
// thread and called on the GUI thread; what the breakpoint margin sees of the script
// thread. Lines are counted from 1.
class InterfaceBreakpoints
{
public:
    virtual void ClearBreakpoints() = 0;
    virtual void RemoveBreakpoint(int line) = 0;
    virtual void AddBreakpoint(int line) = 0;
    virtual bool IsBreakpoint(int line) = 0;
    virtual bool IsDebugModeOn() = 0;
    virtual int GetHaltedLine() = 0;
    // A condition, a hit count or a log message for the breakpoint on `line`; throws
    // std::runtime_error with the first syntax error, arming nothing then.
    virtual void SetBreakpointSettings(int line, const BreakpointSettings &settings) = 0;

protected:
    ~InterfaceBreakpoints() = default;
};

#pragma once

// The breakpoint list and the debugger state queries, implemented by the script
// thread and called on the GUI thread. Lines are counted from 1.
class InterfaceBreakpoints
{
public:
    virtual void ClearBreakpoints() = 0;
    virtual void RemoveBreakpoint(int line) = 0;
    virtual void AddBreakpoint(int line) = 0;
    virtual bool IsBreakpoint(int line) = 0;
    virtual bool IsDebugModeOn() = 0;
    virtual int GetHaltedLine() = 0;

protected:
    ~InterfaceBreakpoints() = default;
};

#pragma once

#include "interfacebreakpoints.h"

#include <QSet>
#include <QString>

class LuaThread;

// The breakpoint list of one file other than the script being run (a module it
// requires), as the breakpoint margin sees a list: the script thread's list of that
// file. Without a file (a new script behind the one being run) it holds nothing, as
// no chunk can come from it. GUI thread only.
class FileBreakpointList : public InterfaceBreakpoints
{
public:
    FileBreakpointList(LuaThread *thread, QString file);
    ~FileBreakpointList();
    FileBreakpointList(const FileBreakpointList &) = delete;
    FileBreakpointList &operator=(const FileBreakpointList &) = delete;

    const QString &filePath() const { return file; }

    void ClearBreakpoints() override;
    void RemoveBreakpoint(int line) override;
    void AddBreakpoint(int line) override;
    bool IsBreakpoint(int line) override;
    bool IsDebugModeOn() override;
    int GetHaltedLine() override;
    void SetBreakpointSettings(int line, const BreakpointSettings &settings) override;

private:
    LuaThread *const thread;
    const QString file;
    // What this list put in the file's list, for ClearBreakpoints.
    QSet<int> lines;
};

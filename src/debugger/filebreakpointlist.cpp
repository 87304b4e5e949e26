/*
 * Mirrors one file's breakpoints for the breakpoint margin by passing each change to the script
 * thread's list of that file and remembering the lines it added, so ClearBreakpoints and the
 * destructor remove only those.
 */
#include "filebreakpointlist.h"

#include "luathread.h"

#include <utility>

FileBreakpointList::FileBreakpointList(LuaThread *thread, QString file)
    : thread(thread)
    , file(std::move(file))
{
}

// A closed document's breakpoints go with it.
FileBreakpointList::~FileBreakpointList()
{
    ClearBreakpoints();
}

void FileBreakpointList::ClearBreakpoints()
{
    for (int line : std::as_const(lines))
        thread->RemoveFileBreakpoint(file, line);
    lines.clear();
}

void FileBreakpointList::RemoveBreakpoint(int line)
{
    // Without a file nothing is added or removed, so `lines` stays empty.
    if (file.isEmpty())
        return;
    thread->RemoveFileBreakpoint(file, line);
    lines.remove(line);
}

void FileBreakpointList::AddBreakpoint(int line)
{
    if (file.isEmpty())
        return;
    thread->AddFileBreakpoint(file, line);
    lines.insert(line);
}

bool FileBreakpointList::IsBreakpoint(int line)
{
    // The thread's list is asked, not `lines`, so a breakpoint it holds from elsewhere counts too.
    return !file.isEmpty() && thread->IsFileBreakpoint(file, line);
}

bool FileBreakpointList::IsDebugModeOn()
{
    return thread->IsDebugModeOn();
}

// The halted line is the script's; a module's halt is told by the call stack.
int FileBreakpointList::GetHaltedLine()
{
    return -1;
}

void FileBreakpointList::SetBreakpointSettings(int line, const BreakpointSettings &settings)
{
    if (!file.isEmpty())
        thread->SetFileBreakpointSettings(file, line, settings);
}

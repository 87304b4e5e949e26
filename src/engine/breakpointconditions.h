#pragma once

#include <QString>

#include <map>
#include <memory>
#include <mutex>
#include <vector>

struct lua_Debug;
struct lua_State;

// What a breakpoint does when its line is reached, beyond halting: a condition, a hit
// count and a log message. Only ever narrows a halt of the plain breakpoint list.
struct BreakpointSettings
{
    enum HitMode {
        EveryHit,    // the hit count plays no part
        NthHitOnly,  // halt on the n-th hit
        EveryNthHit, // every n-th hit
    };

    // A Lua expression; empty: none. The line counts as hit when it is true.
    QString condition;
    HitMode hitMode = EveryHit;
    int hitCount = 1;
    // Text with {expression} parts; when set, the breakpoint prints it instead of
    // halting.
    QString logMessage;

    // Whether the breakpoint is a plain one.
    bool IsPlain() const;
    // A line for a tool tip: what the settings do.
    QString Describe() const;
    bool operator==(const BreakpointSettings &other) const;
};

// Where a breakpoint is: a line of a file (a canonical path, see FileBreakpoints), or
// of the script being run when the file is empty.
struct BreakpointPlace
{
    QString file;
    int line = 0;

    bool operator<(const BreakpointPlace &other) const
    {
        return file != other.file ? file < other.file : line < other.line;
    }
};

// The settings of the breakpoints that have any, by place, and their evaluation.
//
// Set, removed and checked on the GUI thread; evaluated on the script thread in the
// line hook, only for a line that the breakpoint list would halt at. Expressions are
// compiled once per setting in the interpreter that evaluates them, at its first hit,
// and see the frame of that line as its code does: its locals, then its upvalues,
// then its globals.
class BreakpointConditions
{
public:
    BreakpointConditions();
    ~BreakpointConditions();
    BreakpointConditions(const BreakpointConditions &) = delete;
    BreakpointConditions &operator=(const BreakpointConditions &) = delete;

    // The first syntax error of the settings ("condition: ...", "log message: ..."),
    // or an empty text when they can be armed. Any thread.
    static QString Check(const BreakpointSettings &settings);

    // Throws std::runtime_error with the text of Check when the settings can not be
    // armed; plain settings remove the line's.
    void Set(const BreakpointPlace &place, const BreakpointSettings &settings);
    void Remove(const BreakpointPlace &place);
    // Those of the script being run; those of all other files; all.
    void ClearScript();
    void ClearFiles();
    void Clear();
    // Settings of a place, plain when it has none.
    BreakpointSettings Get(const BreakpointPlace &place) const;

    // Script thread, at the start of a run: hits count from zero again.
    void BeginRun();
    // GUI thread, when the interpreter is replaced (no script runs): compiled
    // expressions belong to the old one.
    void ForgetCompiled();

    // Script thread: whether the breakpoint at `place`, met by `state` with `record`
    // (level 0), halts. Prints a log message instead of halting; a condition that
    // fails says so on the error stream and halts.
    bool ShouldHalt(lua_State *state, lua_Debug *record, const BreakpointPlace &place);

private:
    struct Armed;
    struct Compiled;

    void Release(lua_State *state, Compiled &compiled);
    bool Compile(lua_State *state, const Armed &armed, Compiled &compiled, QString &error);

    mutable std::mutex lock;
    std::map<BreakpointPlace, std::shared_ptr<const Armed>> armed;
    unsigned nextVersion = 1;
    // Script thread only.
    std::map<BreakpointPlace, Compiled> compiled;
    // Where the expressions run, made once per interpreter and anchored in its registry.
    lua_State *worker = nullptr;
    lua_State *Worker(lua_State *state);
};

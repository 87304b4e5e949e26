#pragma once

#include "interfacebreakpoints.h"

#include <QMutex>
#include <QSemaphore>
#include <QString>
#include <QThread>

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>

struct lua_State;

enum DebugCommand : std::int32_t {
    CmdNone = 0,
    CmdBreak = 1,
    CmdContinue = 2,
    CmdStepIn = 3,
    CmdStepOut = 4,
    CmdStepOver = 5,
};

// The worker thread on which all Lua code runs. One object lives as long as the main
// window; each run is one start of the thread that executes one chunk and ends.
// Public operations are called on the GUI thread unless their comment says otherwise.
class LuaThread : public QThread, public InterfaceBreakpoints
{
    Q_OBJECT

public:
    static constexpr int MaxBreakpoints = 64;

    LuaThread(QObject *tableReceiver, QObject *gfxReceiver, QObject *diaReceiver,
              QObject *vecGfxReceiver);
    ~LuaThread() override;

    // Throws std::runtime_error while the thread runs; changes nothing then.
    void ExecuteCode(const QString &code);
    void AddConsoleInput(const QString &text);
    // Throws std::runtime_error while a script runs.
    void ResetLua();

    void ClearBreakpoints() override;
    void RemoveBreakpoint(int line) override;
    void AddBreakpoint(int line) override;
    bool IsBreakpoint(int line) override;
    bool IsDebugModeOn() override;
    int GetHaltedLine() override;

signals:
    void LuaStarted();
    void LuaStopped();
    void LuaHalted();
    void LuaContinued();

protected:
    void run() override;

private:
    void InstallInterpreter();
    void ClearConsoleInput();
    void ResetRunFlags();

    std::array<std::atomic<std::int32_t>, MaxBreakpoints> breakpoints;
    QString scriptCode;
    lua_State *luaState = nullptr;
    std::atomic<bool> running{false};
    std::atomic<std::int32_t> haltedLine{-1};
    std::atomic<bool> halted{false};
    std::atomic<std::int32_t> debugCommand{CmdNone};
    QSemaphore resumeSemaphore{1};
    std::atomic<std::int32_t> stepDepth{-1};
    std::deque<char> consoleInput;
    QRecursiveMutex consoleInputMutex;
};

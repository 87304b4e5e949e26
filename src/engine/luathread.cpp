#include "luathread.h"

#include "abortflag.h"
#include "guirequestconnections.h"
#include "hostpointer.h"
#include "interpreter.h"
#include "modules.h"
#include "threadhandoff.h"

#include <lua.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <stdexcept>
#include <string>

LuaThread::LuaThread(QObject *tableReceiver, QObject *gfxReceiver, QObject *diaReceiver,
                     QObject *vecGfxReceiver)
    : QThread(nullptr)
{
    // The application object adopts the desktop's locale, but the interpreter formats
    // and reads numbers with the C library: scripts keep the decimal point everywhere.
    std::setlocale(LC_NUMERIC, "C");
    for (auto &slot : breakpoints)
        slot.store(-1);
    for (auto &bits : lineGateBits)
        bits.store(0);
    InstallInterpreter();
    ConnectGuiRequests(this, tableReceiver, gfxReceiver, diaReceiver, vecGfxReceiver);
    ResetRunFlags();
    ClearBreakpoints();
}

LuaThread::~LuaThread()
{
    // Destroying a QThread that still runs ends the program; the owner has asked the
    // script to stop.
    WaitForRunEnd();
    if (luaState != nullptr)
        lua_close(luaState);
}

void LuaThread::InstallInterpreter()
{
    luaState = CreateInterpreter();
    if (luaState == nullptr)
        return;
    SetHost(luaState, this);
    // Consulted only while the line hook is set; installed once, so that switching debug
    // mode during a run does not write it under the running interpreter.
    lua_setlinegate(luaState, &lineGate);
    RegisterModules(luaState);
}

void LuaThread::ResetRunFlags()
{
    halted = false;
    debugCommand = CmdNone;
    running = false;
    stepDepth = -1;
    haltedState = nullptr;
}

void LuaThread::ClearConsoleInput()
{
    std::unique_lock<std::recursive_mutex> lock(consoleInputMutex);
    consoleInput.clear();
}

void LuaThread::ExecuteCode(const QString &code, const QByteArray &waitingInput)
{
    if (scriptActive)
        throw std::runtime_error("LuaThread: can not execute code because lua is running");
    // The last run has emitted LuaStopped; all that may be left of it is its return.
    WaitForRunEnd();
    scriptCode = code;
    {
        std::unique_lock<std::recursive_mutex> lock(consoleInputMutex);
        consoleInput.assign(waitingInput.cbegin(), waitingInput.cend());
    }
    consoleInputEnded = false;
    // Cleared here, before the thread exists, so that a stop requested right after
    // this call is not lost.
    ClearAbortRequest();
    scriptActive = true;
    start(QThread::InheritPriority);
}

void LuaThread::AddConsoleInput(const QString &text)
{
    const QByteArray bytes = text.toLatin1();
    {
        std::unique_lock<std::recursive_mutex> lock(consoleInputMutex);
        consoleInput.insert(consoleInput.end(), bytes.cbegin(), bytes.cend());
    }
    WakeConsoleReaders();
}

void LuaThread::EndConsoleInput()
{
    consoleInputEnded = true;
    WakeConsoleReaders();
}

void LuaThread::RequestStop()
{
    RequestAbort();
    WakeConsoleReaders();
    resumeSemaphore.release();
    guiRequests.WakeWaiters();
}

void LuaThread::ResetLua()
{
    if (scriptActive)
        throw std::runtime_error("can not reset Lua because a script is running");
    WaitForRunEnd();
    if (luaState != nullptr)
        lua_close(luaState);
    InstallInterpreter();
    ResetRunFlags();
    ClearBreakpoints();
    ClearConsoleInput();
}

void LuaThread::run()
{
    emit LuaStarted();
    haltedLine = -1;
    running = true;
    stepDepth = -1;
    debugCommand = CmdNone;
    bool failed = true;
    try {
        if (luaState != nullptr) {
            const QByteArray bytes = scriptCode.toLatin1();
            // In debug mode an error that no pcall catches halts the script where it
            // was raised, before the stack unwinds.
            lua_CFunction onError = IsDebugModeOn() ? &LuaThread::BreakOnError : nullptr;
            failed = RunChunk(luaState, bytes.constData(), onError) != 0;
        }
    } catch (...) {
        // An exception the interpreter did not catch (an allocation failure, say)
        // ends the run like an error; the thread must still report its end.
    }
    lastRunFailed = failed;
    running = false;
    haltedLine = -1;
    stepDepth = -1;
    debugCommand = CmdNone;
    scriptActive = false;
    emit LuaStopped();
    threadhandoff::Release();
}

bool LuaThread::WaitForRunEnd(unsigned long milliseconds)
{
    const bool ended = wait(milliseconds);
    if (ended)
        threadhandoff::Acquire();
    return ended;
}

// ---- Console reading (InterfaceGUI operations 54 to 57), on the script thread ----
//
// Each byte is taken under consoleInputMutex; a reader that finds the queue empty
// sleeps without that lock until input arrives, input ends, or at most
// ConsoleWaitMilliseconds pass, and gives up as soon as it sees the abort flag.
// The end-of-input flag is read before a byte is tried, so a line added before the
// end was announced is never missed.

namespace {

// The conversion must not follow the user's locale: the decimal separator is a point.
double ConvertInCLocale(const std::string &text, size_t &used)
{
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    char *end = nullptr;
    const double value = strtod_l(text.c_str(), &end, cLocale);
    used = static_cast<size_t>(end - text.c_str());
    return value;
}

} // namespace

void LuaThread::WakeConsoleReaders()
{
    std::lock_guard<std::mutex> lock(consoleWakeMutex);
    consoleWake.notify_all();
}

void LuaThread::WaitForConsoleInput()
{
    std::unique_lock<std::mutex> lock(consoleWakeMutex);
    consoleWake.wait_for(lock, std::chrono::milliseconds(ConsoleWaitMilliseconds), [this] {
        return IsAbortRequested() || consoleInputEnded.load() || ConsoleHasInput();
    });
}

bool LuaThread::TakeConsoleByte(char &byte)
{
    std::unique_lock<std::recursive_mutex> lock(consoleInputMutex);
    if (consoleInput.empty())
        return false;
    byte = consoleInput.front();
    consoleInput.pop_front();
    return true;
}

bool LuaThread::ConsoleHasInput()
{
    std::unique_lock<std::recursive_mutex> lock(consoleInputMutex);
    return !consoleInput.empty();
}

int LuaThread::ConsoleRead(char *buffer, int count)
{
    int stored = 0;
    while (stored < count && !IsAbortRequested()) {
        const bool ended = consoleInputEnded;
        if (TakeConsoleByte(buffer[stored]))
            ++stored;
        else if (ended)
            break;
        else
            WaitForConsoleInput();
    }
    return stored;
}

// Stores at most size - 1 bytes and always the terminator; a buffer with no room for
// one is left alone.
bool LuaThread::ConsoleReadLine(char *buffer, int size)
{
    if (size <= 0)
        return false;
    int stored = 0;
    while (stored < size - 1 && !IsAbortRequested()) {
        const bool ended = consoleInputEnded;
        char byte = 0;
        if (!TakeConsoleByte(byte)) {
            if (ended)
                break;
            WaitForConsoleInput();
            continue;
        }
        buffer[stored++] = byte;
        if (byte == '\n')
            break;
    }
    buffer[stored] = '\0';
    return stored > 0;
}

// Takes the longest prefix of the queue that is in full a decimal number, one byte at
// a time, never more than it uses: "12 34" gives 12 and leaves " 34"; "1e5" gives 1
// and leaves "e5"; a lone sign or point gives nothing. A line feed that ends the
// number is consumed.
bool LuaThread::ConsoleReadNumber(double *value)
{
    *value = 0;
    std::string text;
    while (!IsAbortRequested()) {
        const bool ended = consoleInputEnded;
        std::unique_lock<std::recursive_mutex> lock(consoleInputMutex);
        if (consoleInput.empty()) {
            lock.unlock();
            if (ended) {
                size_t used = 0;
                *value = text.empty() ? 0 : ConvertInCLocale(text, used);
                return !text.empty();
            }
            WaitForConsoleInput();
            continue;
        }
        const char byte = consoleInput.front();
        text += byte;
        size_t used = 0;
        const double converted = ConvertInCLocale(text, used);
        if (used == text.size()) {
            consoleInput.pop_front();
            continue;
        }
        if (used == 0)
            return false;
        if (byte == '\n')
            consoleInput.pop_front();
        *value = converted;
        return true;
    }
    return false;
}

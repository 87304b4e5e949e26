// What the Lua fixtures cannot see: state that outlives an interpreter, the binding
// contracts with a module of the test's own, the delay and long loops against a stop
// request, and
// a full-size spectrum against numpy.

#include "timescale.h"
#include "luarunner.h"
#include "luathread.h"
#include "mathex.h"
#include "moduleobject.h"

#include <abortflag.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QtTest>

#include <lauxlib.h>
#include <lua.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <iostream>
#include <sstream>

namespace {

// Captures what a LuaThread run writes to std::cerr (its error reports).
class ErrorCapture
{
public:
    ErrorCapture() : previous(std::cerr.rdbuf(text.rdbuf())) {}
    ~ErrorCapture() { std::cerr.rdbuf(previous); }
    QString Text() const { return QString::fromStdString(text.str()); }

private:
    std::ostringstream text;
    std::streambuf *previous;
};

// Runs one chunk on the thread and waits for its end.
QString RunOnThread(LuaThread &thread, const char *code)
{
    ErrorCapture errors;
    thread.ExecuteCode(code);
    if (!thread.WaitForRunEnd(ScaledMs(20000)))
        return QStringLiteral("run did not end");
    return errors.Text();
}

// A module of the test's own, with one property of each kind.
double secretValue = 0;
int keyTypeSeen = LUA_TNONE;
int stackSizeSeen = -1;

int ProbeSetSecret(lua_State *L)
{
    stackSizeSeen = lua_gettop(L);
    secretValue = luaL_checknumber(L, 3);
    return 0;
}

int ProbeGetEcho(lua_State *L)
{
    stackSizeSeen = lua_gettop(L);
    keyTypeSeen = lua_type(L, 2);
    lua_pushvalue(L, 2);
    return 1;
}

int ProbeGetVersion(lua_State *L)
{
    lua_pushnumber(L, 3);
    return 1;
}

int ProbeNameOf(lua_State *L)
{
    const QString name = GetStringField(L, 1, "name");
    lua_pushinteger(L, name.size());
    lua_pushinteger(L, name.isEmpty() ? -1 : name.at(name.size() - 1).unicode());
    return 2;
}

const FunctionListEntry probeFunctions[] = {
    {"name_of", ProbeNameOf},
    {nullptr, nullptr},
};

const PropertyListEntry probeProperties[] = {
    {"secret", nullptr, ProbeSetSecret},
    {"echo", ProbeGetEcho, nullptr},
    {"version", ProbeGetVersion, nullptr},
    {nullptr, nullptr, nullptr},
};

// The largest single request to operator new while `largestAllocation` is watched.
std::atomic<bool> watchingAllocations {false};
std::atomic<size_t> largestAllocation {0};

} // namespace

void *operator new(size_t size)
{
    if (watchingAllocations.load(std::memory_order_relaxed)
        && size > largestAllocation.load(std::memory_order_relaxed)) {
        largestAllocation.store(size, std::memory_order_relaxed);
    }
    if (void *block = std::malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}

void operator delete(void *block) noexcept
{
    std::free(block);
}

void operator delete(void *block, size_t) noexcept
{
    std::free(block);
}

class TestLibraryState : public QObject
{
    Q_OBJECT

private slots:
    void defaultsOfAFreshProcess();
    void stateSurvivesReset();
    void bindingContracts();
    void delayEndsOnStop_data();
    void delayEndsOnStop();
    void zeroStepExtractEndsOnStop();
    void fullSizeSpectrumMatchesNumpy();
    void filtersHoldOnlyTheirWindow_data();
    void filtersHoldOnlyTheirWindow();
};

// Runs first: nothing in this process has touched the polynomials yet.
void TestLibraryState::defaultsOfAFreshProcess()
{
    LuaRunner runner;
    const QString error = runner.Run(
        "assert(crc.polynom8 == 140 and crc.polynom16 == 40961 and crc.polynom32 == 3988292384)\n"
        "assert(crc.crc16(65535, {49, 50, 51, 52, 53, 54, 55, 56, 57}) == 19255)\n");
    QVERIFY2(error.isNull(), qPrintable(error));
    QCOMPARE(FftBufferLength(), 0);
}

void TestLibraryState::stateSurvivesReset()
{
    LuaThread thread(nullptr, nullptr, nullptr, nullptr);
    QCOMPARE(RunOnThread(thread,
                         "crc.polynom8 = 7\n"
                         "crc.polynom16 = 0x8005\n"
                         "crc.polynom32 = 0x04C11DB7\n"
                         "math_ex.calc_fft(8, 8, {1})\n"
                         "sys = nil\n"
                         "bit = 5\n"
                         "string_ex = {}\n"
                         "setmetatable(crc, nil)\n"),
             QString());
    const void *buffer = FftBufferAddress();
    QVERIFY(buffer != nullptr);
    QCOMPARE(FftBufferLength(), 8);

    thread.ResetLua();
    QCOMPARE(FftBufferAddress(), buffer);
    QCOMPARE(FftBufferLength(), 8);
    QCOMPARE(RunOnThread(thread,
                         "assert(crc.polynom8 == 7 and crc.polynom16 == 0x8005)\n"
                         "assert(crc.polynom32 == 0x04C11DB7)\n"
                         "local names = {'sys', 'bit', 'dia', 'tab', 'gfx', 'vgfx', 'math_ex',\n"
                         "               'array', 'crc', 'string_ex'}\n"
                         "for _, name in ipairs(names) do\n"
                         "  assert(tostring(_G[name]) == name, name)\n"
                         "end\n"
                         "assert(type(sys.delay) == 'function' and type(bit.xor) == 'function')\n"
                         "assert(string_ex.split('a b', ' ')[2] == 'b')\n"
                         "local a = math_ex.calc_fft(8, 8, {1})\n"
                         "assert(a[1] == 0.125 and a[2] == 0.25 and a[4] == 0.25)\n"
                         "crc.polynom8, crc.polynom16, crc.polynom32 = 140, 40961, 3988292384\n"),
             QString());
    // the same length again: the buffer of the earlier state was reused
    QCOMPARE(FftBufferAddress(), buffer);
}

void TestLibraryState::bindingContracts()
{
    LuaRunner runner;
    lua_State *L = runner.State();
    const int top = lua_gettop(L);
    lua_newtable(L);
    CreateModuleObject(L, "probe", probeFunctions, probeProperties);
    QCOMPARE(lua_gettop(L), top);

    QString error = runner.Run("probe.secret = 2.5");
    QVERIFY2(error.isNull(), qPrintable(error));
    QCOMPARE(secretValue, 2.5);
    QCOMPARE(stackSizeSeen, 3);

    error = runner.Run("local x = probe.secret");
    QCOMPARE(error, QStringLiteral(
        "[\"local x = probe.secret\"] LINE 1: Can not read table property secret because it is write only!"));
    error = runner.Run("probe.version = 4");
    QCOMPARE(error, QStringLiteral(
        "[\"probe.version = 4\"] LINE 1: Can not write table property version because it is read only!"));

    // the getter sees (table, key) and its one value is the result
    error = runner.Run("assert(probe.echo == 'echo')\n"
                       "assert(probe.version == 3 and rawget(probe, 'version') == nil)\n"
                       "assert(tostring(probe) == 'probe')\n");
    QVERIFY2(error.isNull(), qPrintable(error));
    QCOMPARE(keyTypeSeen, int(LUA_TSTRING));
    QCOMPARE(stackSizeSeen, 2);

    // GetStringField: Latin-1 text of a string field; the standard error otherwise
    error = runner.Run("local n, last = probe.name_of({name = 'caf\\233'})\n"
                       "assert(n == 4 and last == 233)\n");
    QVERIFY2(error.isNull(), qPrintable(error));
    error = runner.Run("probe.name_of({})");
    QCOMPARE(error, QStringLiteral(
        "[\"probe.name_of({})\"] LINE 1: bad argument #1 to 'name_of' (string expected, got nil)"));
    error = runner.Run("probe.name_of('x')");
    QCOMPARE(error, QStringLiteral(
        "[\"probe.name_of('x')\"] LINE 1: bad argument #1 to 'name_of' (table expected, got string)"));
}

void TestLibraryState::delayEndsOnStop_data()
{
    QTest::addColumn<QString>("code");
    QTest::newRow("one minute") << QStringLiteral("sys.delay(60)\nprint('after')");
    // 2^32 ms + 10 ms: a count cut to 32 bits would sleep only 10 ms
    QTest::newRow("past 32-bit milliseconds") << QStringLiteral("sys.delay(4294967.306)\nprint('after')");
    QTest::newRow("infinite") << QStringLiteral("sys.delay(1 / 0)\nprint('after')");
    // 10^16 ms: in nanoseconds past the clock's range
    QTest::newRow("past the clock's range") << QStringLiteral("sys.delay(1e13)\nprint('after')");
}

void TestLibraryState::delayEndsOnStop()
{
    QFETCH(QString, code);
    LuaThread thread(nullptr, nullptr, nullptr, nullptr);
    ErrorCapture errors;
    QElapsedTimer timer;
    timer.start();
    thread.ExecuteCode(code.toUtf8());
    QTest::qSleep(300);
    QVERIFY(thread.isRunning());
    RequestAbort();
    QVERIFY(thread.WaitForRunEnd(ScaledMs(3000)));
    const qint64 elapsed = timer.elapsed();
    QVERIFY2(elapsed >= 290 && elapsed < ScaledMs(1500), qPrintable(QString::number(elapsed)));
    QVERIFY2(errors.Text().contains(QStringLiteral("SCRIPT EXECUTION ABORTED!")),
             qPrintable(errors.Text()));
}

// The interpreter looks for a stop request between instructions only; a library
// loop that no input table bounds must look itself. Called with the request already
// made and no instruction in between, the call has to give up at once.
void TestLibraryState::zeroStepExtractEndsOnStop()
{
    LuaRunner runner;
    lua_State *L = runner.State();
    lua_getglobal(L, "array");
    lua_getfield(L, -1, "extract");
    lua_createtable(L, 1, 0);
    lua_pushnumber(L, 7);
    lua_rawseti(L, -2, 1);
    lua_pushnumber(L, 1);
    lua_pushnumber(L, 0);
    lua_pushnumber(L, 100000);
    RequestAbort();
    const int status = lua_pcall(L, 4, 1, 0);
    ClearAbortRequest();
    QCOMPARE(status, LUA_ERRRUN);
    const QString message = QString::fromLatin1(lua_tostring(L, -1));
    QVERIFY2(message.endsWith(QStringLiteral("SCRIPT EXECUTION ABORTED!")), qPrintable(message));
    lua_pop(L, 2);
}

void TestLibraryState::fullSizeSpectrumMatchesNumpy()
{
    constexpr int points = 131072;
    QProcess python;
    python.start(QStringLiteral(PYTHON3),
                 {QStringLiteral(FFT_REFERENCE_SCRIPT), QString::number(points)});
    QVERIFY2(python.waitForFinished(ScaledMs(60000)), "python3 with numpy is needed (scripts/setup-deps.sh)");
    QCOMPARE(python.exitCode(), 0);
    const QList<QByteArray> lines = python.readAllStandardOutput().trimmed().split('\n');
    QCOMPARE(lines.size(), points / 2);

    LuaRunner runner;
    const QString error = runner.Run(
        "local s, n_points = {}, 131072\n"
        "for n = 0, n_points - 1 do\n"
        "  s[n + 1] = 1.5 + 3 * math.sin(2 * math.pi * 5 * n / n_points)\n"
        "    + 0.75 * math.cos(2 * math.pi * 12.3 * n / n_points + 0.4) + ((37 * n) % 11) / 11 - 0.5\n"
        "end\n"
        "amplitudes = math_ex.calc_fft(n_points, 1, s)\n");
    QVERIFY2(error.isNull(), qPrintable(error));
    lua_State *L = runner.State();
    lua_getglobal(L, "amplitudes");
    double worst = 0;
    int worstBin = -1;
    for (int k = 0; k < points / 2; ++k) {
        lua_rawgeti(L, -1, k + 1);
        const double difference = std::fabs(lua_tonumber(L, -1) - lines[k].toDouble());
        lua_pop(L, 1);
        if (difference > worst) {
            worst = difference;
            worstBin = k;
        }
    }
    lua_pop(L, 1);
    // single-precision data over 17 stages against a double-precision reference
    QVERIFY2(worst < 5e-5, qPrintable(QStringLiteral("bin %1 differs by %2").arg(worstBin).arg(worst)));
    // the reference is a real spectrum: the sine of amplitude 3 sits on bin 5
    QVERIFY(std::fabs(lines[5].toDouble() - 3) < 0.05);
}

void TestLibraryState::filtersHoldOnlyTheirWindow_data()
{
    QTest::addColumn<QByteArray>("call");
    QTest::newRow("median") << QByteArray("math_ex.median_filter(values, 5)");
    QTest::newRow("mean") << QByteArray("math_ex.mean_filter(values, 5)");
}

// A filter over 10^5 values needs memory of its own for one window (5 values), not
// for a copy of its input.
void TestLibraryState::filtersHoldOnlyTheirWindow()
{
    QFETCH(QByteArray, call);
    LuaRunner runner;
    QVERIFY(runner.Run("values = {} for i = 1, 100000 do values[i] = (i * 7) % 13 end").isNull());
    largestAllocation = 0;
    watchingAllocations = true;
    const QString error = runner.Run("result = " + call);
    watchingAllocations = false;
    QVERIFY2(error.isNull(), qPrintable(error));
    QVERIFY2(largestAllocation < 1024, qPrintable(QString::number(largestAllocation)));
    lua_State *L = runner.State();
    lua_getglobal(L, "result");
    QCOMPARE(int(lua_objlen(L, -1)), 100000);
    lua_pop(L, 1);
}

QTEST_GUILESS_MAIN(TestLibraryState)
#include "tst_librarystate.moc"

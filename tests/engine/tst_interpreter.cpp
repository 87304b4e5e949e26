#include "timescale.h"
#include "capturedstreams.h"
#include "filecontents.h"
#include "luafixtures.h"

#include "abortflag.h"
#include "interpreter.h"
#include "luathread.h"

#include <lauxlib.h>
#include <lopcodes.h>
#include <lua.h>
#include <lundump.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <QTemporaryFile>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <stdexcept>

namespace {

// How a fixture is driven, from its leading "--! key: value" lines:
//   input: TEXT          console input (\n, \r, \t, \0, \\ and \" escapes), fed after start
//   input-after-ms: N    delay before the input is fed
//   keep-input-open      the input does not end (reads wait as in the window)
//   stop-after-ms: N     Stop is pressed after N ms
//   stop-within-ms: N    the run must end within N ms of Stop
struct FixtureDirectives
{
    QByteArray input;
    int inputAfterMs = 0;
    bool keepInputOpen = false;
    int stopAfterMs = -1;
    int stopWithinMs = 300;
};

QByteArray Unescape(const QByteArray &text)
{
    QByteArray bytes;
    for (int i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            bytes += text[i];
            continue;
        }
        const char code = text[++i];
        bytes += code == 'n' ? '\n' : code == 'r' ? '\r' : code == 't' ? '\t' : code == '0' ? '\0' : code;
    }
    return bytes;
}

FixtureDirectives ReadDirectives(const QByteArray &script)
{
    FixtureDirectives directives;
    for (const QByteArray &line : script.split('\n')) {
        if (!line.startsWith("--! "))
            break;
        const QByteArray body = line.mid(4).trimmed();
        const int colon = body.indexOf(':');
        const QByteArray key = colon < 0 ? body : body.left(colon);
        const QByteArray value = colon < 0 ? QByteArray() : body.mid(colon + 1).trimmed();
        if (key == "input")
            directives.input = Unescape(value.mid(1, value.size() - 2));
        else if (key == "input-after-ms")
            directives.inputAfterMs = value.toInt();
        else if (key == "keep-input-open")
            directives.keepInputOpen = true;
        else if (key == "stop-after-ms")
            directives.stopAfterMs = value.toInt();
        else if (key == "stop-within-ms")
            directives.stopWithinMs = value.toInt();
        else
            qFatal("unknown fixture directive %s", key.constData());
    }
    return directives;
}


QByteArray WithoutLinesStartingWith(const QByteArray &text, const QByteArray &start)
{
    QByteArray kept;
    for (const QByteArray &line : text.split('\n')) {
        if (!line.startsWith(start))
            kept += line + '\n';
    }
    kept.chop(1); // split gave one piece more than there were line ends
    return kept;
}

struct DestructionWitness
{
    bool *destroyed;
    ~DestructionWitness() { *destroyed = true; }
};

bool witnessDestroyed = false;

int RaiseWithLocalObject(lua_State *L)
{
    DestructionWitness witness{&witnessDestroyed};
    (void)witness;
    return luaL_error(L, "raised past a local object");
}

int ThrowForeignException(lua_State *)
{
    throw std::runtime_error("not a Lua error");
}

int ThrowBadAlloc(lua_State *)
{
    throw std::bad_alloc();
}

// Pieces of a binary chunk as the loader reads them, in this machine's layout.
QByteArray ChunkInt(int value)
{
    return QByteArray(reinterpret_cast<const char *>(&value), sizeof value);
}

QByteArray ChunkSize(size_t value)
{
    return QByteArray(reinterpret_cast<const char *>(&value), sizeof value);
}

QByteArray ChunkHeader()
{
    char header[LUAC_HEADERSIZE];
    luaU_header(header);
    return QByteArray(header, LUAC_HEADERSIZE);
}

// The fields of a function that returns nothing, in the order they are loaded: source,
// lines, counts of upvalues and parameters with the vararg flag and stack size, code,
// constants, functions, line numbers, local names, upvalue names.
QList<QByteArray> MinimalFunctionFields()
{
    const Instruction returnNothing = CREATE_ABC(OP_RETURN, 0, 1, 0);
    return {ChunkSize(0),
            ChunkInt(0) + ChunkInt(0),
            QByteArray("\0\0\2\2", 4),
            ChunkInt(1) + QByteArray(reinterpret_cast<const char *>(&returnNothing), sizeof returnNothing),
            ChunkInt(0),
            ChunkInt(0),
            ChunkInt(0),
            ChunkInt(0),
            ChunkInt(0)};
}

QByteArray MinimalFunction()
{
    QByteArray bytes;
    for (const QByteArray &field : MinimalFunctionFields())
        bytes += field;
    return bytes;
}

// Refuses every block above a bound, so that a load which believes a size in the chunk
// fails with a memory error instead of taking the machine's memory.
void *BoundedAlloc(void *, void *block, size_t, size_t size)
{
    constexpr size_t largestBlock = 1 << 20;
    if (size == 0) {
        std::free(block);
        return nullptr;
    }
    return size > largestBlock ? nullptr : std::realloc(block, size);
}

// Hands a chunk to the loader in pieces, and presses Stop when it asks for the third.
struct StoppingReader
{
    QByteArray chunk;
    int pieceSize = 0;
    int position = 0;
    int calls = 0;
};

const char *ReadAndStop(lua_State *, void *data, size_t *size)
{
    auto *reader = static_cast<StoppingReader *>(data);
    if (++reader->calls == 3)
        RequestAbort();
    const int left = reader->chunk.size() - reader->position;
    *size = static_cast<size_t>(std::min(left, reader->pieceSize));
    const char *piece = reader->chunk.constData() + reader->position;
    reader->position += static_cast<int>(*size);
    return *size > 0 ? piece : nullptr;
}

// What one chunk did in a process of its own, so that a case that ends in a signal
// fails only its own row; its standard output and error streams go to two files.
struct ChildRun
{
    int signal = 0;  // the signal that ended the child, 0 when it exited
    int status = -1; // its exit code: RunChunk's result
    QByteArray out;
    QByteArray err;
};

// Runs `text` as a chunk of a fresh interpreter in a child process, with `value` as
// the global `case_chunk`; a child that outlives `withinMs` is killed.
ChildRun RunChunkInChild(const QByteArray &text, const QByteArray &value, int withinMs)
{
    ChildRun run;
    QTemporaryFile outFile;
    QTemporaryFile errFile;
    if (!outFile.open() || !errFile.open())
        return run;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0)
        return run;
    if (child == 0) {
        // The test library's handlers would turn a fault into an abort of their own.
        for (const int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
            signal(fault, SIG_DFL);
        dup2(outFile.handle(), STDOUT_FILENO);
        dup2(errFile.handle(), STDERR_FILENO);
        lua_State *state = CreateInterpreter();
        lua_pushlstring(state, value.constData(), static_cast<size_t>(value.size()));
        lua_setglobal(state, "case_chunk");
        const int status = RunChunk(state, text.constData());
        lua_close(state);
        std::cout.flush();
        std::cerr.flush();
        std::fflush(nullptr);
        _exit(status);
    }
    int waitStatus = 0;
    QElapsedTimer waited;
    waited.start();
    while (waitpid(child, &waitStatus, WNOHANG) == 0) {
        if (waited.elapsed() > withinMs) {
            kill(child, SIGKILL);
            waitpid(child, &waitStatus, 0);
            break;
        }
        QThread::msleep(5);
    }
    if (WIFSIGNALED(waitStatus))
        run.signal = WTERMSIG(waitStatus);
    else
        run.status = WEXITSTATUS(waitStatus);
    // The child moved the offset that it shares with these files.
    outFile.seek(0);
    errFile.seek(0);
    run.out = outFile.readAll();
    run.err = errFile.readAll();
    return run;
}

} // namespace

class TestInterpreter : public QObject
{
    Q_OBJECT

private slots:
    void fixtures_data();
    void fixtures();
    void hostileLinesEndCleanly_data();
    void hostileLinesEndCleanly();
    void binaryChunkSizesAreChecked_data();
    void binaryChunkSizesAreChecked();
    void stopEndsABinaryChunkLoad();
    void luaErrorDestroysLibraryLocals();
    void foreignExceptionGivesUnknownError();
    void foreignExceptionInPcallReturnsFalse();
    void foreignExceptionsBecomeLuaErrors_data();
    void foreignExceptionsBecomeLuaErrors();
    void foreignExceptionStatusIsARunTimeError();
    void abortFlagIsSharedWithInterpreter();
    void debugDebugTalksOnStandardErrorStream();
    void panicWritesToStandardErrorStream();
};

// Each fixture runs once plainly and once in debug mode, with breakpoints on lines it
// does not have: the interpreter then skips the debugger's hook by its own means,
// which must leave everything a script sees as it was. Errors halt in debug mode;
// the halt is answered at once, from the script thread.
void TestInterpreter::fixtures_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("debugMode");
    for (const QFileInfo &file : LuaFixtureFiles(QStringLiteral(ORVELLE_LUA_FIXTURES))) {
        const QByteArray name = file.completeBaseName().toUtf8();
        QTest::newRow(name.constData()) << file.filePath() << false;
        QTest::newRow((name + " in debug mode").constData()) << file.filePath() << true;
    }
}

void TestInterpreter::fixtures()
{
    QFETCH(QString, path);
    QFETCH(bool, debugMode);
    const QByteArray script = FileContents(path);
    const FixtureDirectives directives = ReadDirectives(script);
    const QString stem = path.left(path.size() - 4);

    CapturedStreams streams;
    LuaThread thread(nullptr, nullptr, nullptr, nullptr);
    if (debugMode) {
        thread.SetDebugMode(true);
        const int lines = script.count('\n') + 1;
        for (int line : {lines + 10, lines + 20, lines + 30})
            thread.AddBreakpoint(line);
        connect(&thread, &LuaThread::LuaHalted, &thread, [&thread] { thread.Continue(); }, Qt::DirectConnection);
    }
    thread.ExecuteCode(script);
    if (!directives.input.isEmpty()) {
        QThread::msleep(static_cast<unsigned long>(directives.inputAfterMs));
        thread.AddConsoleInput(directives.input);
    }
    if (!directives.keepInputOpen)
        thread.EndConsoleInput();
    if (directives.stopAfterMs >= 0) {
        QThread::msleep(static_cast<unsigned long>(directives.stopAfterMs));
        QElapsedTimer sinceStop;
        sinceStop.start();
        thread.RequestStop();
        QVERIFY(thread.WaitForRunEnd(ScaledMs(10000)));
        QVERIFY2(sinceStop.elapsed() <= ScaledMs(directives.stopWithinMs),
                 qPrintable(QStringLiteral("ended %1 ms after Stop").arg(sinceStop.elapsed())));
    }
    QVERIFY2(thread.WaitForRunEnd(ScaledMs(20000)), "the script did not end");

    QByteArray err = QByteArray::fromStdString(streams.Err());
    // The debugger's own lines, not the script's: the halt at an error says so first,
    // and a line hook of the script's takes the place of the breakpoints.
    if (debugMode) {
        err = WithoutLinesStartingWith(err, "halted at error: ");
        err = WithoutLinesStartingWith(err, "the script set a line hook of its own");
    }
    QCOMPARE(err, FileContents(stem + ".err"));
    QCOMPARE(QByteArray::fromStdString(streams.Out()), FileContents(stem + ".out"));
    QCOMPARE(thread.LastRunFailed(), QFileInfo::exists(stem + ".err"));
}

// Lines that end the process or misbehave in the published interpreter, with their
// neighbours at the same limits, each run bare and inside pcall: either way the run
// ends with a Lua error or a clean result, never a signal. `error` is the message after
// the line's location prefix, empty for a clean end; `output` what the line prints.
void TestInterpreter::hostileLinesEndCleanly_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("error");
    QTest::addColumn<QByteArray>("output");
    const auto fails = [](const char *name, const char *line, const QByteArray &error,
                          const QByteArray &output = QByteArray()) {
        QTest::newRow(name) << QByteArray(line) << error << output;
    };
    const auto ends = [](const char *name, const char *line, const QByteArray &output) {
        QTest::newRow(name) << QByteArray(line) << QByteArray() << output;
    };

    const QByteArray tooMany("too many results to unpack");
    fails("unpack from 0 to the largest int", "unpack({}, 0, 2^31 - 1)", tooMany);
    fails("unpack the whole int range", "unpack({}, -2^31, 2^31 - 1)", tooMany);
    fails("unpack from -1 to the largest int", "unpack({}, -1, 2^31 - 1)", tooMany);
    fails("unpack from the smallest int to 0", "unpack({}, -2^31, 0)", tooMany);
    fails("unpack from 1 to the largest int", "unpack({}, 1, 2^31 - 1)", tooMany);
    ends("unpack the last ints", "print(select('#', unpack({}, 2^31 - 3, 2^31 - 1)))", "3\n");
    ends("unpack the first ints", "print(unpack({[-2^31] = 'a', [-2^31 + 1] = 'b'}, -2^31, -2^31 + 1))", "a\tb\n");

    const QByteArray notClosed("nil\tcannot close standard file\n");
    const QByteArray notAFile("bad argument #1 to 'close' (FILE* expected, got userdata)");
    const QByteArray outputClosed("standard output file is closed");
    ends("stdout with an empty environment",
         "debug.setfenv(io.stdout, {}) print(io.stdout:close()) print(io.close(io.stdout))", notClosed + notClosed);
    ends("stdout with a regular file's environment",
         "debug.setfenv(io.stdout, debug.getfenv(io.open)) print(io.stdout:close()) print('still here')",
         notClosed + "still here\n");
    ends("file with an empty environment closes",
         "local f = io.tmpfile() debug.setfenv(f, {}) print(f:close(), io.type(f))", "true\tclosed file\n");
    ends("file with an empty environment closes when collected",
         "local n = os.tmpname() local f = io.open(n, 'w') f:write('kept') debug.setfenv(f, {}) f = nil "
         "collectgarbage() print(io.open(n):read('*a')) os.remove(n)",
         "kept\n");
    ends("library environment without __close", "debug.getfenv(io.open).__close = nil print(io.tmpfile():close())",
         "true\n");
    ends("library environment with another __close",
         "debug.getfenv(io.open).__close = io.close print(io.tmpfile():close())", "true\n");
    fails("userdata wearing the file metatable",
          "local u = newproxy() debug.setmetatable(u, getmetatable(io.stdout)) print(io.type(u)) io.close(u)", notAFile,
          "nil\n");
    fails("file metatable replaced in the registry",
          "local p = newproxy(true) debug.getregistry()['FILE*'] = getmetatable(p) io.close(p)", notAFile);
    fails("default output wearing the file metatable",
          "local u = newproxy() debug.setmetatable(u, getmetatable(io.stdout)) debug.getfenv(io.open)[2] = u "
          "io.write('x')",
          outputClosed);
    ends("stdout closed", "print(io.stdout:close()) print(io.output():close()) print('after')",
         notClosed + notClosed + "after\n");
    ends("stdin closed, then read", "print(io.stdin:close()) print(io.read())", notClosed + "nil\n");
    fails("default output closed, then written", "io.output(io.tmpfile()) io.close() io.write('x')", outputClosed);

    fails("binary chunk with a source size of the largest size_t",
          "assert(loadstring(string.dump(function() end):sub(1, 12) .. ('\\255'):rep(8)))",
          "binary string: unexpected end in precompiled chunk");
    fails("binary chunk with a string constant of no bytes",
          "local f = assert(loadstring((string.dump(function() return '' end)"
          ":gsub('\\4\\1' .. ('%z'):rep(8), '\\4' .. ('\\0'):rep(8))))) print(#f())",
          "binary string: bad constant in precompiled chunk");

    ends("random over the whole int range",
         "local seen = {} for i = 1, 20 do local v = math.random(-2^31, 2^31 - 1) "
         "assert(v >= -2^31 and v < 2^31 and v % 1 == 0) seen[v] = true end assert(next(seen, next(seen)))",
         "");
    fails("time of a year past the ints", "os.time{year = 2^31, month = 1, day = 1}", "field 'year' is out-of-bound");
    fails("time of the smallest int year", "os.time{year = -2^31, month = 1, day = 1}", "field 'year' is out-of-bound");
    fails("time of the smallest int month", "os.time{year = 2000, month = -2^31, day = 1}",
          "field 'month' is out-of-bound");
    fails("time of a day that is not a number", "os.time{year = 2000, month = 1, day = 0/0}",
          "field 'day' is out-of-bound");
    ends("time of the ends of the fields",
         "print(type(os.time{year = 2000, month = 1, day = 1, hour = 2^31 - 1, min = -2^31, sec = 2^31 - 1}))",
         "number\n");
    ends("date of a year next to the largest int", "print(os.date('!*t', 67767987300000000).year > 2^31 - 1)",
         "true\n");
    ends("new table with a hash size past the ints",
         "local f = loadstring(string.dump(loadstring('return {}', '=t')):gsub('\\10%z%z%z', '\\10\\0\\58\\0', 1)) "
         "print(pcall(f))",
         "false\t[\"???\"] LINE ???: table overflow\n");
    ends("rep past the ints", "print(#string.rep('', 2^31), #string.rep('x', -2^31))", "0\t0\n");
    ends("ipairs step from the largest int",
         "local step, t = ipairs({[2^31] = 'past', [2^31 - 1] = 'last'}) print(step(t, 2^31 - 2)) "
         "print(step(t, 2^31 - 1))",
         "2147483647\tlast\n2147483648\tpast\n");
    ends("traceback from the ends of the int levels",
         "print(debug.traceback('x', 2^31 - 1), debug.traceback('y', -2^31))",
         "x\nstack traceback:\ty\nstack traceback:\n");
    ends("information on negative levels",
         "print(debug.getinfo(-1), debug.getinfo(-2^31), pcall(debug.getlocal, -1, 1))",
         "nil\tnil\tfalse\t[\"???\"] LINE ???: bad argument #1 to '?' (level out of range)\n");

    const QByteArray invalidOption("bad argument #2 to 'getinfo' (invalid option)");
    fails("getinfo of a level, the function taken from the stack", "debug.getinfo(1, '>S')", invalidOption);
    fails("getinfo of a level, only the function taken from the stack", "debug.getinfo(1, '>')", invalidOption);

    fails("userdata with the mark of the tcp sockets",
          "local p = newproxy(true) getmetatable(p)['tcp{any}'] = true local tcp = getmetatable(socket.tcp()).__index "
          "tcp.getfd(p)",
          "bad argument #1 to 'getfd' (tcp{any} expected)");
    fails("udp socket with the mark of the tcp sockets",
          "local u = socket.udp() getmetatable(u)['tcp{any}'] = true local tcp = getmetatable(socket.tcp()).__index "
          "tcp.settimeout(u, 1)",
          "bad argument #1 to 'settimeout' (tcp{any} expected)");
    ends("sockets of each group", "print(socket.tcp():getfd() >= 0, socket.udp():settimeout(1), socket.tcp():close())",
         "true\t1\t1\n");
}

void TestInterpreter::hostileLinesEndCleanly()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, error);
    QFETCH(QByteArray, output);
    const QByteArray located = "[\"" + line + "\"] LINE 1: " + error;

    const ChildRun bare = RunChunkInChild(line, QByteArray(), ScaledMs(20000));
    QCOMPARE(bare.signal, 0);
    QCOMPARE(bare.err, error.isEmpty() ? QByteArray() : "ERROR: " + located + "\n");
    QCOMPARE(bare.out, output);
    QCOMPARE(bare.status, error.isEmpty() ? 0 : 1);

    const ChildRun guarded = RunChunkInChild("print(pcall(assert(loadstring(case_chunk))))", line, ScaledMs(20000));
    QCOMPARE(guarded.signal, 0);
    QCOMPARE(guarded.err, QByteArray());
    QCOMPARE(guarded.out, output + (error.isEmpty() ? QByteArray("true") : "false\t" + located) + "\n");
    QCOMPARE(guarded.status, 0);
}

// Each row declares one size in a chunk far beyond the bytes that follow; the load
// must end at those bytes, not allocate what the size claims.
void TestInterpreter::binaryChunkSizesAreChecked_data()
{
    QTest::addColumn<int>("field"); // of MinimalFunctionFields, replaced by the lie
    QTest::addColumn<QByteArray>("lie");

    const QByteArray zeros(64, '\0');
    const QByteArray hugeCount = ChunkInt(INT_MAX);
    const QByteArray hugeString = ChunkSize(size_t(1) << 40) + zeros;
    QTest::newRow("source") << 0 << hugeString;
    QTest::newRow("instructions") << 3 << hugeCount + zeros;
    QTest::newRow("constants") << 4 << hugeCount + zeros;
    QTest::newRow("2^27 constants") << 4 << ChunkInt(1 << 27) + zeros;
    QTest::newRow("string constant") << 4 << ChunkInt(1) + QByteArray(1, LUA_TSTRING) + hugeString;
    QTest::newRow("functions") << 5 << hugeCount + MinimalFunction() + MinimalFunction();
    QTest::newRow("line numbers") << 6 << hugeCount + zeros;
    QTest::newRow("local names") << 7 << hugeCount + zeros;
    QTest::newRow("local name") << 7 << ChunkInt(1) + hugeString;
    QTest::newRow("upvalue names") << 8 << hugeCount + zeros;
    QTest::newRow("upvalue name") << 8 << ChunkInt(1) + hugeString;
}

void TestInterpreter::binaryChunkSizesAreChecked()
{
    QFETCH(int, field);
    QFETCH(QByteArray, lie);
    QByteArray chunk = ChunkHeader();
    const QList<QByteArray> fields = MinimalFunctionFields();
    for (int i = 0; i < field; ++i)
        chunk += fields[i];
    chunk += lie;

    lua_State *state = lua_newstate(BoundedAlloc, nullptr);
    QVERIFY(state != nullptr);
    const int status = luaL_loadbuffer(state, chunk.constData(), static_cast<size_t>(chunk.size()), "=lying");
    const QByteArray message(lua_tostring(state, -1));
    lua_close(state);
    QCOMPARE(message, QByteArray("lying: unexpected end in precompiled chunk"));
    QCOMPARE(status, LUA_ERRSYNTAX);
}

// Loading runs no instruction, so the loader itself must notice Stop.
void TestInterpreter::stopEndsABinaryChunkLoad()
{
    const QList<QByteArray> fields = MinimalFunctionFields();
    StoppingReader reader;
    reader.chunk = ChunkHeader() + fields[0] + fields[1] + fields[2] + fields[3] + ChunkInt(100000)
                   + QByteArray(100000, LUA_TNIL) + fields[5] + fields[6] + fields[7] + fields[8];
    reader.pieceSize = 1000;

    lua_State *state = luaL_newstate();
    QVERIFY(state != nullptr);
    ClearAbortRequest();
    const int status = lua_load(state, ReadAndStop, &reader, "=stopped");
    ClearAbortRequest();
    const QByteArray message(lua_tostring(state, -1));
    lua_close(state);
    QCOMPARE(message, QByteArray("stopped: SCRIPT EXECUTION ABORTED!"));
    QCOMPARE(status, LUA_ERRRUN);
    QVERIFY(reader.position < reader.chunk.size());
}

void TestInterpreter::luaErrorDestroysLibraryLocals()
{
    CapturedStreams streams;
    lua_State *state = CreateInterpreter();
    QVERIFY(state != nullptr);
    lua_register(state, "raise_with_local", RaiseWithLocalObject);
    witnessDestroyed = false;
    QCOMPARE(RunChunk(state, "local ok, message = pcall(raise_with_local)\n"
                             "assert(not ok)\n"
                             "assert(message == '[\"???\"] LINE ???: raised past a local object', message)"),
             0);
    QVERIFY(witnessDestroyed);
    QCOMPARE(QByteArray::fromStdString(streams.Err()), QByteArray());
    lua_close(state);
}

void TestInterpreter::foreignExceptionGivesUnknownError()
{
    CapturedStreams streams;
    lua_State *state = CreateInterpreter();
    QVERIFY(state != nullptr);
    lua_register(state, "throw_foreign", ThrowForeignException);
    QCOMPARE(RunChunk(state, "throw_foreign()"), 1);
    QCOMPARE(QByteArray::fromStdString(streams.Err()), QByteArray("ERROR: unknown\n"));
    QCOMPARE(lua_gettop(state), 0);
    QCOMPARE(RunChunk(state, "x = 1"), 0); // the state stays usable
    lua_close(state);
}

void TestInterpreter::foreignExceptionInPcallReturnsFalse()
{
    CapturedStreams streams;
    lua_State *state = CreateInterpreter();
    QVERIFY(state != nullptr);
    lua_register(state, "throw_foreign", ThrowForeignException);
    QCOMPARE(RunChunk(state, "local ok, value = pcall(throw_foreign)\n"
                             "assert(ok == false)\n"
                             "assert(value == throw_foreign)\n"
                             "print('went on')"),
             0);
    QCOMPARE(QByteArray::fromStdString(streams.Out()), QByteArray("went on\n"));
    QCOMPARE(QByteArray::fromStdString(streams.Err()), QByteArray());
    lua_close(state);
}

void TestInterpreter::foreignExceptionsBecomeLuaErrors_data()
{
    QTest::addColumn<QByteArray>("chunk");
    QTest::newRow("pcall gives the called function")
        << QByteArray("local ok, v = pcall(throw_foreign)\n"
                      "assert(ok == false and v == throw_foreign, tostring(v))");
    QTest::newRow("resume gives nil")
        << QByteArray("local co = coroutine.create(function(...) local s = 'junk' .. ... throw_foreign(s) end)\n"
                      "local ok, v = coroutine.resume(co, 'x')\n"
                      "assert(ok == false and v == nil, tostring(v))\n"
                      "assert(coroutine.status(co) == 'dead')");
    QTest::newRow("allocation failure is the memory error")
        << QByteArray("local ok, v = pcall(throw_bad_alloc)\n"
                      "assert(ok == false and v == 'not enough memory', tostring(v))");
    QTest::newRow("allocation failure in a coroutine")
        << QByteArray("local ok, v = coroutine.resume(coroutine.create(function() throw_bad_alloc() end))\n"
                      "assert(ok == false and v == 'not enough memory', tostring(v))");
}

void TestInterpreter::foreignExceptionsBecomeLuaErrors()
{
    QFETCH(QByteArray, chunk);
    CapturedStreams streams;
    lua_State *state = CreateInterpreter();
    QVERIFY(state != nullptr);
    lua_register(state, "throw_foreign", ThrowForeignException);
    lua_register(state, "throw_bad_alloc", ThrowBadAlloc);
    QCOMPARE(RunChunk(state, chunk.constData()), 0);
    QCOMPARE(QByteArray::fromStdString(streams.Err()), QByteArray());
    lua_close(state);
}

// Callers of lua_pcall see one of the documented codes, never a private one.
void TestInterpreter::foreignExceptionStatusIsARunTimeError()
{
    lua_State *state = CreateInterpreter();
    QVERIFY(state != nullptr);
    lua_pushcfunction(state, ThrowForeignException);
    QCOMPARE(lua_pcall(state, 0, 0, 0), LUA_ERRRUN);
    QVERIFY(lua_tocfunction(state, -1) == ThrowForeignException);
    lua_pop(state, 1);
    lua_pushcfunction(state, ThrowBadAlloc);
    QCOMPARE(lua_pcall(state, 0, 0, 0), LUA_ERRMEM);
    QCOMPARE(QByteArray(lua_tostring(state, -1)), QByteArray("not enough memory"));
    lua_close(state);
}

// A stop request made before a run must not leak into it: the run clears the flag.
void TestInterpreter::abortFlagIsSharedWithInterpreter()
{
    CapturedStreams streams;
    lua_State *state = CreateInterpreter();
    QVERIFY(state != nullptr);
    RequestAbort();
    QCOMPARE(RunChunk(state, "local x = 1"), 1);
    QCOMPARE(QByteArray::fromStdString(streams.Err()),
             QByteArray("ERROR: [\"local x = 1\"] LINE 1: SCRIPT EXECUTION ABORTED!\n"));
    ClearAbortRequest();
    QCOMPARE(RunChunk(state, "local x = 1"), 0);
    lua_close(state);

    LuaThread thread(nullptr, nullptr, nullptr, nullptr);
    RequestAbort();
    thread.ExecuteCode("print('ran')");
    QVERIFY(thread.WaitForRunEnd(ScaledMs(5000)));
    QVERIFY(!thread.LastRunFailed());
}

// debug.debug reads the process's own standard input, not the console queue.
void TestInterpreter::debugDebugTalksOnStandardErrorStream()
{
    QTemporaryFile commands;
    QVERIFY(commands.open());
    commands.write("x = 1 + nil\nprint('in debug')\ncont\nprint('not run')\n");
    commands.flush();
    const int savedInput = dup(STDIN_FILENO);
    QVERIFY(dup2(open(qPrintable(commands.fileName()), O_RDONLY), STDIN_FILENO) >= 0);
    clearerr(stdin);

    CapturedStreams streams;
    lua_State *state = CreateInterpreter();
    QVERIFY(state != nullptr);
    const int status = RunChunk(state, "debug.debug()");
    lua_close(state);
    dup2(savedInput, STDIN_FILENO);
    close(savedInput);
    clearerr(stdin);

    QCOMPARE(status, 0);
    QCOMPARE(QByteArray::fromStdString(streams.Err()),
             QByteArray("lua_debug> [\"=(debug command)\"] LINE 1: attempt to perform arithmetic on a nil value\n"
                        "lua_debug> lua_debug> "));
    QCOMPARE(QByteArray::fromStdString(streams.Out()), QByteArray("in debug\n"));
}

// An error outside any protected call ends the process with status 1 after the
// panic handler's message; a child process takes the fall.
void TestInterpreter::panicWritesToStandardErrorStream()
{
    int pipeEnds[2];
    QVERIFY(pipe(pipeEnds) == 0);
    std::fflush(nullptr);
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        dup2(pipeEnds[1], STDERR_FILENO);
        lua_State *state = CreateInterpreter();
        lua_pushliteral(state, "out of bounds");
        lua_error(state);
        _exit(99);
    }
    close(pipeEnds[1]);
    QByteArray text;
    char buffer[256];
    ssize_t got = 0;
    while ((got = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<int>(got));
    close(pipeEnds[0]);
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 1);
#if defined(__SANITIZE_ADDRESS__)
    // The leak checker reports at exit, after the panic text, on the same stream: the
    // panic leaves its state open by design.
    text.truncate(text.indexOf('\n') + 1);
#endif
    QCOMPARE(text, QByteArray("PANIC: unprotected error in call to Lua API out of bounds\n"));
}

QTEST_GUILESS_MAIN(TestInterpreter)
#include "tst_interpreter.moc"

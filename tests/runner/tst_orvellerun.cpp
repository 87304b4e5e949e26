/*
 * Starts the orvelle-run program as a child process and checks its exit status, its standard
 * output and error, how long it took, and the files it left behind. The cases cover options,
 * timeouts, signals, os.exit, long C calls, the reading of input and profiling. `catchesSignal` is
 * polled before a signal is sent, so the signal reaches the program's handler and not the default
 * action. `finishes` puts a limit on each wait and kills the child when the limit passes. All
 * limits go through ScaledMs.
 */
#include "filecontents.h"
#include "longcalls.h"
#include "timescale.h"

#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <iterator>

class TestOrvelleRun : public QObject
{
    Q_OBJECT

private slots:
    void run_data();
    void run();
    void longInputReachesTheScript_data();
    void longInputReachesTheScript();
    void osExitEndsWithItsStatus_data();
    void osExitEndsWithItsStatus();
    void timeoutEndsLongCalls_data();
    void timeoutEndsLongCalls();
    void timeoutEndsTheProgramWhateverTheScriptDoes_data();
    void timeoutEndsTheProgramWhateverTheScriptDoes();
    void timeoutIsNamedOnlyWhenItStopped();
    void signalStopsTheScript_data();
    void signalStopsTheScript();
    void secondSignalEndsAtOnce();
    void saveUnderSignalsIsWhole_data();
    void saveUnderSignalsIsWhole();
    void endlessScriptFileIsRefused();
    void profileIsWrittenFolded();
};

namespace {

// Work in C that looks at no stop.
const QString WaitForAChild = QStringLiteral("os.execute('sleep 3')");
// Thirty 'a's against twelve `a*` and a final 'b' can never match, so one string.find call keeps
// backtracking inside C and never reaches a point where the interpreter looks for a stop.
const QString BacktrackingSearch = QStringLiteral("string.find(('a'):rep(30), ('a*'):rep(12) .. 'b')");

QString finalizer(const QString &body)
{
    // The proxy is kept in the global `keep`, so it lives until the interpreter closes, and its
    // `__gc` body runs during that close.
    return QStringLiteral("local p = newproxy(true) getmetatable(p).__gc = function() %1 end keep = p").arg(body);
}

// Whether the process catches the signal: its handler is installed.
bool catchesSignal(qint64 pid, int number)
{
    // SigCgt in /proc/PID/status is a hex mask of caught signals, with signal N at bit N-1. For
    // example, SIGTERM (15) is bit 14.
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    // A file that can't be read, or that has no SigCgt line, counts as not caught, so a polling
    // caller just tries again.
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (number - 1)) & 1;
    }
    return false;
}

// Returns whether the child ended within the limit. On overrun it kills the child and waits for
// it, so no process outlives the test.
bool finishes(QProcess &process, int milliseconds)
{
    if (process.waitForFinished(milliseconds))
        return true;
    process.kill();
    process.waitForFinished();
    return false;
}

} // namespace

// Each row: what runs (a script, or a script read from a standard input that stays
// open), what it ends with, and the status. With a timeout the program has ended
// within a second of it, whatever holds the script thread: the run, the reading of the
// script, or the interpreter's end; a finalizer that loops is stopped at that end even
// without one.
void TestOrvelleRun::timeoutEndsTheProgramWhateverTheScriptDoes_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("errEnd");
    QTest::addColumn<int>("exitCode");

    // A row that expects this line checks it as the exact end of stderr, so an error report may
    // come before it.
    const QByteArray message("orvelle-run: the script was stopped after the timeout of 1 s\n");
    auto withTimeout = [](const QString &code) { return QStringList{"--timeout", "1", "-e", code}; };
    QTest::newRow("a backtracking pattern search") << withTimeout(BacktrackingSearch) << message << 1;
    QTest::newRow("waiting for a child process") << withTimeout(WaitForAChild) << message << 1;
    // A finalizer that loops at the interpreter's end is stopped with no report and status 0,
    // whether or not a timeout was given.
    QTest::newRow("a looping finalizer") << withTimeout(finalizer("while true do end")) << QByteArray() << 0;
    QTest::newRow("a looping finalizer, no timeout") << QStringList{"-e", finalizer("while true do end")}
                                                     << QByteArray() << 0;
    // Stopped at its first instruction, before the call.
    QTest::newRow("a finalizer that would wait for a child process") << withTimeout(finalizer(WaitForAChild))
                                                                     << QByteArray() << 0;
    // The write channel is never closed here, so reading the script from "-" blocks until the
    // timeout stops it.
    QTest::newRow("a script on a standard input that does not end") << QStringList{"--timeout", "1", "-"} << message
                                                                    << 1;
}

void TestOrvelleRun::timeoutEndsTheProgramWhateverTheScriptDoes()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, errEnd);
    QFETCH(int, exitCode);
    QProcess runner;
    QElapsedTimer elapsed;
    elapsed.start();
    runner.start(QStringLiteral(ORVELLE_RUN), arguments);
    QVERIFY(runner.waitForStarted());
    // The 20 s limit only stops a hung child. The real check is the tighter limit on the next
    // line: the 1 s timeout plus one scaled second.
    QVERIFY(finishes(runner, ScaledMs(20000)));
    QVERIFY2(elapsed.elapsed() <= 1000 + ScaledMs(1000), qPrintable(QString::number(elapsed.elapsed())));
    QCOMPARE(runner.exitStatus(), QProcess::NormalExit);
    QCOMPARE(runner.exitCode(), exitCode);
    const QByteArray err = runner.readAllStandardError();
    // An empty errEnd means stderr must be entirely empty, not just end with nothing.
    QVERIFY2(errEnd.isEmpty() ? err.isEmpty() : err.endsWith(errEnd), err.constData());
}

// A call in C that the timeout could not stop fails in its own way after it (a module
// that can not be loaded, read from a pipe that is written late): its error is the
// script's, not the timeout's.
void TestOrvelleRun::timeoutIsNamedOnlyWhenItStopped()
{
    // A write after the reader has gone must fail, not end the test.
    std::signal(SIGPIPE, SIG_IGN);
    QTemporaryDir dir;
    const QString module = dir.filePath(QStringLiteral("broken.lua"));
    // A FIFO named as the module makes `require` block inside C while it opens and reads the file.
    QVERIFY(::mkfifo(QFile::encodeName(module).constData(), 0600) == 0);
    QProcess runner;
    QElapsedTimer elapsed;
    elapsed.start();
    runner.start(QStringLiteral(ORVELLE_RUN),
                 {"--timeout", "0.5", "-e", QStringLiteral("package.path = '%1/?.lua' require 'broken'").arg(dir.path())});
    QVERIFY(runner.waitForStarted());
    // The pipe opens for writing once the script has opened it for reading.
    int pipe = -1;
    // A non-blocking open for writing fails until some process has the FIFO open for reading, so
    // this loop waits for the script to reach `require`.
    while (pipe < 0 && elapsed.elapsed() < ScaledMs(20000)) {
        pipe = ::open(QFile::encodeName(module).constData(), O_WRONLY | O_NONBLOCK);
        QThread::usleep(1000);
    }
    QVERIFY(pipe >= 0);
    // Writing only after 700 ms puts the 0.5 s timeout in the past while the read is still
    // blocked.
    while (elapsed.elapsed() < 700)
        QTest::qWait(20);
    const char broken[] = "x = = 1\n";
    // `sizeof broken - 1` leaves out the terminating NUL, so only the faulty Lua line is sent.
    QCOMPARE(::write(pipe, broken, sizeof broken - 1), ssize_t(sizeof broken - 1));
    ::close(pipe);
    QVERIFY(finishes(runner, ScaledMs(20000)));
    const QByteArray err = runner.readAllStandardError();
    // The load error of the module is reported as the script's own error and gives status 1.
    QVERIFY2(err.startsWith("ERROR: ") && err.contains("error loading module 'broken'"), err.constData());
    // The timeout passed but stopped nothing, so it must not be named.
    QVERIFY2(!err.contains("timeout"), err.constData());
    QCOMPARE(runner.exitCode(), 1);
}

// Each row: the signal and the status it gives. The script is stopped as Stop stops
// it: what it printed is out, the table it saved before is on disk, whole.
void TestOrvelleRun::signalStopsTheScript_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<int>("exitCode");
    // The expected status is 128 plus the signal's number: 15 for SIGTERM and 2 for SIGINT.
    QTest::newRow("SIGTERM") << SIGTERM << 143;
    QTest::newRow("SIGINT") << SIGINT << 130;
}

void TestOrvelleRun::signalStopsTheScript()
{
    QFETCH(int, signal);
    QFETCH(int, exitCode);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("saved.csv"));
    QProcess runner;
    runner.start(QStringLiteral(ORVELLE_RUN),
                 {"-e", QStringLiteral("print('before')\ntab.set_size(1, 2) tab.set_value(1, 1, 'a') tab.set_value(1, 2, 'b') "
                                       "tab.save_csv('%1')\nwhile true do end")
                            .arg(file)});
    QVERIFY(runner.waitForStarted());
    // The script never reads, and closing stdin keeps the child from waiting on the test.
    runner.closeWriteChannel();
    // Waiting for the saved file and for the installed handler makes sure the save is done and the
    // signal is caught rather than fatal.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(file) && catchesSignal(runner.processId(), signal), ScaledMs(20000));
    ::kill(pid_t(runner.processId()), signal);
    QVERIFY(finishes(runner, ScaledMs(5000)));
    QCOMPARE(runner.exitStatus(), QProcess::NormalExit);
    QCOMPARE(runner.exitCode(), exitCode);
    QCOMPARE(runner.readAllStandardOutput(), QByteArray("before\n"));
    QCOMPARE(runner.readAllStandardError(), QByteArray("ERROR: [\"while true do end\"] LINE 3: SCRIPT EXECUTION ABORTED!\n"));
    // The table saved before the loop is on disk in full, as tab-separated text.
    QCOMPARE(FileContents(file), QByteArray("a\tb\n"));
}

// Asked twice to end: the script is in work that looks at no stop, and the program
// ends without it. (SIGTERM: while a child process runs the C library ignores
// SIGINT, as a shell does.)
void TestOrvelleRun::secondSignalEndsAtOnce()
{
    QTemporaryDir dir;
    const QString inside = dir.filePath(QStringLiteral("inside"));
    QProcess runner;
    // `touch` marks that the child command has started. While it sleeps, os.execute holds the
    // script thread in C.
    runner.start(QStringLiteral(ORVELLE_RUN), {"-e", QStringLiteral("os.execute('touch %1; sleep 3')").arg(inside)});
    QVERIFY(runner.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(inside), ScaledMs(20000));
    ::kill(pid_t(runner.processId()), SIGTERM);
    // The first SIGTERM only asks for a stop, which `sleep 3` can't see, so the program must still
    // be running 300 ms later.
    QVERIFY(!runner.waitForFinished(300));
    QElapsedTimer elapsed;
    elapsed.start();
    ::kill(pid_t(runner.processId()), SIGTERM);
    QVERIFY(finishes(runner, ScaledMs(5000)));
    // The second request ends the program within a scaled second, still with the SIGTERM status.
    QVERIFY2(elapsed.elapsed() <= ScaledMs(1000), qPrintable(QString::number(elapsed.elapsed())));
    QCOMPARE(runner.exitStatus(), QProcess::NormalExit);
    QCOMPARE(runner.exitCode(), 143);
}

// A script saves a table of 10 MB over an older file again and again, with a pause
// longer than a save; signals come while a save is under way. Each row: how many. One
// stops the script once the save is done; the second ends the program at once, in the
// middle of the save. Either way the file is the old one or the new one, whole.
void TestOrvelleRun::saveUnderSignalsIsWhole_data()
{
    QTest::addColumn<int>("signalCount");
    QTest::newRow("one") << 1;
    QTest::newRow("two") << 2;
}

void TestOrvelleRun::saveUnderSignalsIsWhole()
{
    QFETCH(int, signalCount);
    // Each line holds 5 cells of 1000 'x' joined by 4 tabs, plus a newline, which is 5005 bytes.
    // Times 2000 rows, that comes to 10,010,000 bytes.
    constexpr int Rows = 2000;
    constexpr int Columns = 5;
    const QByteArray cell(1000, 'x');
    QByteArray line = cell;
    for (int column = 1; column < Columns; ++column)
        line += '\t' + cell;
    const QByteArray whole = QByteArray(line + '\n').repeated(Rows);
    const QByteArray old("old contents\n");

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("table.csv"));
    QFile previous(file);
    QVERIFY(previous.open(QIODevice::WriteOnly));
    // A file with other contents is already there, so a torn save would show up as neither the old
    // text nor the new.
    previous.write(old);
    previous.close();
    QProcess runner;
    runner.start(QStringLiteral(ORVELLE_RUN),
                 {"-e", QStringLiteral("local cell = ('x'):rep(1000) tab.set_size(%1, %2) "
                                       "for c = 1, %2 do local values = {} for r = 1, %1 do values[r] = cell end "
                                       "tab.set_column_values(c, values) end "
                                       "while true do tab.save_csv('%3') sys.delay(0.3) end")
                            .arg(Rows)
                            .arg(Columns)
                            .arg(file)});
    QVERIFY(runner.waitForStarted());
    runner.closeWriteChannel();
    // Waiting for the handler keeps any signal from ending the process by its default action.
    QTRY_VERIFY_WITH_TIMEOUT(catchesSignal(runner.processId(), SIGTERM), ScaledMs(20000));
    // A second file beside the table is a save under way.
    QElapsedTimer waited;
    waited.start();
    // The loop polls every 200 µs for a second file in the folder, which marks a save under way.
    // It gives up after a scaled 20 s.
    while (QDir(dir.path()).entryList(QDir::Files).size() < 2 && waited.elapsed() < ScaledMs(20000))
        QThread::usleep(200);
    for (int i = 0; i < signalCount; ++i) {
        // Apart, or the second would merge with the first while it is pending.
        if (i > 0)
            QThread::usleep(2000);
        ::kill(pid_t(runner.processId()), SIGTERM);
    }
    QVERIFY(finishes(runner, ScaledMs(10000)));
    QCOMPARE(runner.exitStatus(), QProcess::NormalExit);
    QCOMPARE(runner.exitCode(), 143);
    const QByteArray saved = FileContents(file);
    // With one signal the stop waits for the save to finish, so only the new table is accepted.
    if (signalCount == 1)
        QVERIFY(saved == whole);
    else
        QVERIFY2(saved == whole || saved == old, qPrintable(QString::number(saved.size())));
}

// A script file that never ends (a device) is read up to a limit, then refused.
void TestOrvelleRun::endlessScriptFileIsRefused()
{
    QProcess runner;
    // /dev/zero never ends, so it can only be refused once the read reaches the size limit.
    runner.start(QStringLiteral(ORVELLE_RUN), {"/dev/zero"});
    QVERIFY(runner.waitForStarted());
    // Reading up to the limit can take a while, hence the longer wait.
    QVERIFY(finishes(runner, ScaledMs(60000)));
    QCOMPARE(runner.readAllStandardError(),
             QByteArray("orvelle-run: can not read /dev/zero: it is longer than the limit of 1 GiB\n"));
    QCOMPARE(runner.exitCode(), 2);
}

// Each row: a script (%1 stands for a file it may save before it exits), the exit
// status, what it prints, and the saved file's contents (empty: none saved).
void TestOrvelleRun::osExitEndsWithItsStatus_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("saved");

    const QString save = QStringLiteral("tab.set_size(1, 2) tab.set_value(1, 1, 'a') tab.set_value(1, 2, 'b') "
                                        "tab.save_csv('%1') ");
    QTest::newRow("no argument") << "print('x') os.exit() print('y')" << 0 << QByteArray("x\n") << QByteArray();
    QTest::newRow("true") << "os.exit(true)" << 0 << QByteArray() << QByteArray();
    QTest::newRow("false") << "os.exit(false)" << 1 << QByteArray() << QByteArray();
    QTest::newRow("number") << "os.exit(3)" << 3 << QByteArray() << QByteArray();
    // The status the row expects is the number's low 8 bits: -1 leaves 255, and 2^40 + 7 leaves 7.
    QTest::newRow("negative number") << "os.exit(-1)" << 255 << QByteArray() << QByteArray();
    QTest::newRow("huge number") << "os.exit(2^40 + 7)" << 7 << QByteArray() << QByteArray();
    // pcall does not catch os.exit, so nothing after it prints and the status is the one given.
    QTest::newRow("inside pcall") << "print(pcall(os.exit, 4)) print('after')" << 4 << QByteArray()
                                  << QByteArray();
    QTest::newRow("inside a coroutine")
        << "coroutine.wrap(function() os.exit(5) end)() print('after')" << 5 << QByteArray() << QByteArray();
    // The modules read tables raw, without metamethods; the standard library calls
    // back into scripts.
    QTest::newRow("inside a sort comparator")
        << "table.sort({3, 2, 1}, function() os.exit(6) end) print('after')" << 6 << QByteArray() << QByteArray();
    QTest::newRow("inside a gsub replacement")
        << "print(pcall(string.gsub, 'ab', '.', function() os.exit(7) end)) print('after')" << 7 << QByteArray()
        << QByteArray();
    // A table saved just before os.exit is on disk when the program ends.
    QTest::newRow("table saved first") << save + "os.exit(0)" << 0 << QByteArray() << QByteArray("a\tb\n");
    QTest::newRow("pixel requests first") << "gfx.set_size(10, 10) gfx.draw_pnt(1, 1) os.exit(0)" << 0
                                          << QByteArray() << QByteArray();
    // 100000 drawing requests are queued ahead of the save, and the save and status 2 still come
    // through.
    QTest::newRow("many queued drawing requests first")
        << "gfx.set_size(100, 100) for i = 1, 100000 do gfx.draw_pnt(i % 100, 1) end " + save + "os.exit(2)"
        << 2 << QByteArray() << QByteArray("a\tb\n");
}

void TestOrvelleRun::osExitEndsWithItsStatus()
{
    QFETCH(QString, script);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, saved);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("saved.csv"));
    QProcess runner;
    // Only rows that contain %1 change here. The placeholder becomes the path of a file inside the
    // temporary folder.
    runner.start(QStringLiteral(ORVELLE_RUN), {QStringLiteral("-e"), script.replace(QLatin1String("%1"), file)});
    QVERIFY(runner.waitForStarted());
    runner.closeWriteChannel();
    QVERIFY(runner.waitForFinished(ScaledMs(20000)));
    QCOMPARE(runner.exitStatus(), QProcess::NormalExit);
    // Every row expects empty stderr, so os.exit is never reported as an error, even inside pcall
    // or a callback.
    QCOMPARE(runner.readAllStandardError(), QByteArray());
    QCOMPARE(runner.readAllStandardOutput(), out);
    QCOMPARE(runner.exitCode(), exitCode);
    QFile savedFile(file);
    // An empty expected content means the script saved nothing, so the file must not exist.
    if (saved.isEmpty()) {
        QVERIFY(!savedFile.exists());
        return;
    }
    QVERIFY(savedFile.open(QIODevice::ReadOnly));
    QCOMPARE(savedFile.readAll(), saved);
}

void TestOrvelleRun::run_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<bool>("merged"); // stdout and stderr as one stream, to see their order
    QTest::addColumn<bool>("keepInputOpen");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");
    QTest::addColumn<int>("exitCode");
    // The upper bound in milliseconds, before scaling, from start to end of the run.
    QTest::addColumn<int>("withinMs");

    const QString fixtures = QStringLiteral(ORVELLE_RUNNER_FIXTURES);
    QTest::newRow("print") << QStringList{"-e", "print(1, \"a\", nil)"} << QByteArray() << false << false
                           << QByteArray("1\ta\tnil\n") << QByteArray() << 0 << 10000;
    // The abort is reported first, as a script error, and then the program names the timeout. Both
    // go to stderr, and the status is 1.
    QTest::newRow("timeout") << QStringList{"--timeout", "1", "-e", "while true do end"} << QByteArray() << false << false
                             << QByteArray() << QByteArray("ERROR: [\"while true do end\"] LINE 1: SCRIPT EXECUTION ABORTED!\n"
                                                           "orvelle-run: the script was stopped after the timeout of 1 s\n")
                             << 1 << 2500;
    // Stdin stays open, so io.read blocks until the 0.5 s timeout stops it, and 'no' is never
    // printed.
    QTest::newRow("timeout while reading") << QStringList{"--timeout", "0.5", "-e", "io.read()\nprint('no')"} << QByteArray() << false << true
                                           << QByteArray() << QByteArray("ERROR: [\"io.read()\"] LINE 1: SCRIPT EXECUTION ABORTED!\n"
                                                                         "orvelle-run: the script was stopped after the timeout of 0.5 s\n")
                                           << 1 << 2500;
    QTest::newRow("error before the timeout") << QStringList{"--timeout", "30", "-e", "error('early')"} << QByteArray() << false << false
                                              << QByteArray() << QByteArray("ERROR: [\"error('early')\"] LINE 1: early\n") << 1 << 10000;
    QTest::newRow("error") << QStringList{"-e", "error('boom')"} << QByteArray() << false << false
                           << QByteArray() << QByteArray("ERROR: [\"error('boom')\"] LINE 1: boom\n") << 1 << 10000;
    // An error at load keeps Lua's `[string "..."]` chunk name, unlike the runtime errors above.
    QTest::newRow("syntax error") << QStringList{"-e", "x = = 1"} << QByteArray() << false << false << QByteArray()
                                  << QByteArray("ERROR: [string \"x = = 1\"]:LINE 1: unexpected symbol near '='\n") << 1 << 10000;
    QTest::newRow("order of both streams") << QStringList{"-e", "print('a') error('c')"} << QByteArray() << true << false
                                           << QByteArray("a\nERROR: [\"print('a') error('c')\"] LINE 1: c\n") << QByteArray() << 1 << 10000;
    // The script takes all of stdin, so the io.read inside it finds the end and prints nil.
    QTest::newRow("script from stdin, carriage returns dropped") << QStringList{"-"} << QByteArray("print('from stdin')\r\nprint(io.read())\r\n") << false << false
                                                                 << QByteArray("from stdin\nnil\n") << QByteArray() << 0 << 10000;
    // The fixture is expected to print each input line in capitals, then its end-of-input line
    // with nil.
    QTest::newRow("file reads stdin until it ends") << QStringList{fixtures + "/reads_input.lua"} << QByteArray("one\ntwo\nthree") << false << false
                                                    << QByteArray("ONE\nTWO\nTHREE\nend of input\tnil\n") << QByteArray() << 0 << 10000;
    // A timeout shorter than the program's own start still stops the loop and is named with its
    // given value, 0.001 s.
    QTest::newRow("timeout shorter than the start") << QStringList{"--timeout", "0.001", "-e", "while true do end"} << QByteArray() << false << false
                                                    << QByteArray() << QByteArray("ERROR: [\"while true do end\"] LINE 1: SCRIPT EXECUTION ABORTED!\n"
                                                                                  "orvelle-run: the script was stopped after the timeout of 0.001 s\n")
                                                    << 1 << 2500;
    // 3000000 s is 3,000,000,000 ms, which is above 2^31 - 1. A timeout that large must not fire
    // early, and the script simply ends with status 0.
    QTest::newRow("timeout beyond what a timer counts") << QStringList{"--timeout", "3000000", "-e", "print('ran')"} << QByteArray() << false << false
                                                        << QByteArray("ran\n") << QByteArray() << 0 << 10000;
    // The first line "ab\0cd" is 5 bytes long and its third byte is 0, so a NUL does not cut a
    // line. io.write adds no newline.
    QTest::newRow("NUL bytes of stdin pass") << QStringList{"-e", "local a, b = io.read(), io.read() io.write(#a, ' ', a:byte(3), ' ', b)"}
                                             << QByteArray("ab\0cd\nline2\n", 12) << false << false
                                             << QByteArray("5 0 line2") << QByteArray() << 0 << 10000;
    // With stdin left open and input waiting, io.read(0) returns an empty string rather than nil,
    // and the next read gets the line.
    QTest::newRow("input waiting at the start") << QStringList{"-e", "print(io.read(0) ~= nil, io.read())"} << QByteArray("waiting\n") << false << true
                                                << QByteArray("true\twaiting\n") << QByteArray() << 0 << 10000;
    const QByteArray usage(
        "usage: orvelle-run [OPTIONS] FILE [ARGS...]    run a script file\n"
        "       orvelle-run [OPTIONS] - [ARGS...]       read the script from standard input\n"
        "       orvelle-run [OPTIONS] -e CODE [ARGS...] run CODE\n"
        "options:\n"
        "  --timeout SECONDS     stop the script after that time\n"
        "  --memory-limit SIZE   the most memory the interpreter may hold: a number of\n"
        "                        bytes, or of K, M, G or T (powers of 1024): 512M, 4G\n"
        "  --profile FILE        sample where the script spends its time and write the\n"
        "                        stacks to FILE in the folded format of flame graphs\n"
        "  --                    ends the options: the next word is the script's FILE\n"
        "  -h, --help            print this usage\n"
        "The script gets ARGS as `...` and in the table `arg`, as the stand-alone Lua\n"
        "interpreter gives them: arg[0] is FILE (\"-\", or CODE), arg[1] the first of\n"
        "ARGS, and the program and its options are at negative indices.\n");
    // Help goes to stdout with status 0, and -h wins even when a script follows it.
    QTest::newRow("help") << QStringList{"--help"} << QByteArray() << false << false << usage << QByteArray() << 0 << 10000;
    QTest::newRow("help, short, before a script") << QStringList{"-h", "-e", "print(1)"} << QByteArray() << false << false
                                                  << usage << QByteArray() << 0 << 10000;
    // Each usage error prints its own message, then the usage text, to stderr and gives status 2.
    QTest::newRow("no script") << QStringList{} << QByteArray() << false << false << QByteArray()
                               << QByteArray("orvelle-run: no script given\n") + usage << 2 << 10000;
    QTest::newRow("-- with no script after it") << QStringList{"--timeout", "1", "--"} << QByteArray() << false << false << QByteArray()
                                                << QByteArray("orvelle-run: no script given\n") + usage << 2 << 10000;
    QTest::newRow("-e with no code") << QStringList{"-e"} << QByteArray() << false << false << QByteArray()
                                     << QByteArray("orvelle-run: -e needs the code to run\n") + usage << 2 << 10000;
    QTest::newRow("unknown option") << QStringList{"-x"} << QByteArray() << false << false << QByteArray()
                                    << QByteArray("orvelle-run: unknown option -x\n") + usage << 2 << 10000;
    QTest::newRow("os.exit with what is not a status")
        << QStringList{"-e", "os.exit('x')"} << QByteArray() << false << false << QByteArray()
        << QByteArray("ERROR: [\"os.exit('x')\"] LINE 1: bad argument #1 to 'exit' (number expected, got string)\n")
        << 1 << 10000;
    QTest::newRow("bad timeout") << QStringList{"--timeout", "soon", "-e", "x = 1"} << QByteArray() << false << false << QByteArray()
                                 << QByteArray("orvelle-run: --timeout needs a positive number of seconds\n") + usage << 2 << 10000;
    // 2^26 bytes is 64 MiB, which is over the 32M limit. pcall catches the first failure, and the
    // second is uncaught and reported without a line prefix.
    QTest::newRow("memory limit") << QStringList{"--memory-limit", "32M", "-e", "print(pcall(string.rep, 'x', 2^26)) local s = string.rep('x', 2^26)"}
                                  << QByteArray() << false << false << QByteArray("false\tnot enough memory\n")
                                  << QByteArray("ERROR: not enough memory\n") << 1 << 10000;
    // The later --memory-limit replaces the earlier one, so the 64 MiB string fits under 1 GiB.
    QTest::newRow("memory limit in bytes, then in GiB")
        << QStringList{"--memory-limit", "1000", "--memory-limit", "1GiB", "-e", "print(#string.rep('x', 2^26))"}
        << QByteArray() << false << false << QByteArray("67108864\n") << QByteArray() << 0 << 10000;
    QTest::newRow("profile with no file") << QStringList{"--profile"} << QByteArray() << false << false << QByteArray()
                                          << QByteArray("orvelle-run: --profile needs the name of the file to write\n") + usage << 2 << 10000;
    // The script runs in full, and the failure to write the profile is reported after it with
    // status 1.
    QTest::newRow("profile into a folder that is missing")
        << QStringList{"--profile", "/no/such/dir/run.folded", "-e", "print('ran')"} << QByteArray() << false << false
        << QByteArray("ran\n") << QByteArray("orvelle-run: could not write /no/such/dir/run.folded: No such file or directory\n") << 1 << 10000;
    QTest::newRow("bad memory limit") << QStringList{"--memory-limit", "lots", "-e", "x = 1"} << QByteArray() << false << false << QByteArray()
                                      << QByteArray("orvelle-run: --memory-limit needs a size such as 512M or 4G\n") + usage << 2 << 10000;
    // A failed save is reported on stderr without the ERROR: prefix, the script goes on, and the
    // status stays 0.
    QTest::newRow("a save that fails is told, the run goes on")
        << QStringList{"-e", "print('a') tab.set_size(1, 1) tab.save_csv('/no/such/dir/x.csv') print('b')"} << QByteArray()
        << false << false << QByteArray("a\nb\n") << QByteArray("could not write /no/such/dir/x.csv: No such file or directory\n")
        << 0 << 10000;
    // "é" is two bytes in UTF-8. The script counts 2, and writing it back gives the same two
    // bytes.
    QTest::newRow("bytes pass as Latin-1") << QStringList{"-e", QString::fromUtf8("io.write(#'\xc3\xa9', '\xc3\xa9')")} << QByteArray() << false << false
                                           << QByteArray("2\xc3\xa9") << QByteArray() << 0 << 10000;
}

void TestOrvelleRun::run()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(bool, merged);
    QFETCH(bool, keepInputOpen);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    QFETCH(int, exitCode);
    QFETCH(int, withinMs);

    QProcess runner;
    if (merged)
        runner.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer elapsed;
    elapsed.start();
    runner.start(QStringLiteral(ORVELLE_RUN), arguments);
    QVERIFY(runner.waitForStarted());
    runner.write(input);
    // The wait is only done when there are bytes to send, so an empty input doesn't depend on
    // waiting with nothing pending.
    QVERIFY(input.isEmpty() || runner.waitForBytesWritten());
    // Closing stdin gives the script an end of input. Rows that keep it open depend on a timeout,
    // or on a read that needs no end.
    if (!keepInputOpen)
        runner.closeWriteChannel();
    QVERIFY(runner.waitForFinished(ScaledMs(20000)));
    // The 20 s wait above only catches hangs. This is the row's own time limit.
    QVERIFY2(elapsed.elapsed() <= ScaledMs(withinMs), qPrintable(QString::number(elapsed.elapsed())));
    // With merged channels everything arrives on stdout, so those rows expect empty stderr.
    QCOMPARE(runner.readAllStandardError(), err);
    QCOMPARE(runner.readAllStandardOutput(), out);
    QCOMPARE(runner.exitStatus(), QProcess::NormalExit);
    QCOMPARE(runner.exitCode(), exitCode);
}

// A source that is always ready must not be read to its end before the script starts,
// and a line longer than what is held back for its end still reaches a reader whole.
void TestOrvelleRun::longInputReachesTheScript_data()
{
    QTest::addColumn<QString>("inputFile");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QByteArray>("out");
    // /dev/zero is always ready and never ends. The script gets its 3 bytes only if the program
    // doesn't read the whole source before the script starts.
    QTest::newRow("endless source") << QStringLiteral("/dev/zero") << QStringLiteral("io.write(#io.read(3))") << QByteArray("3");
    // A 300000-byte line must reach io.read whole, and the line after it, "next", must still
    // follow.
    QTest::newRow("line of 300000 bytes") << QString() << QStringLiteral("io.write(#io.read(), ' ', io.read())") << QByteArray("300000 next");
}

void TestOrvelleRun::longInputReachesTheScript()
{
    QFETCH(QString, inputFile);
    QFETCH(QString, code);
    QFETCH(QByteArray, out);
    QTemporaryDir dir;
    if (inputFile.isEmpty()) {
        inputFile = dir.filePath(QStringLiteral("input"));
        QFile file(inputFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The QFile is closed at the end of this block, before the child opens the file as its
        // stdin.
        file.write(QByteArray(300000, 'x') + "\nnext\n");
    }
    QProcess runner;
    runner.setStandardInputFile(inputFile);
    runner.start(QStringLiteral(ORVELLE_RUN), {QStringLiteral("-e"), code});
    QVERIFY(runner.waitForStarted());
    const bool finished = runner.waitForFinished(ScaledMs(10000));
    // Killing the child on overrun keeps it from outliving the test.
    if (!finished)
        runner.kill();
    QVERIFY(finished);
    QCOMPARE(runner.readAllStandardOutput(), out);
    QCOMPARE(runner.exitCode(), 0);
}

// Every long call where it stands, and a few of them in the places that might hold a
// stop (each row waits out its timeout).
void TestOrvelleRun::timeoutEndsLongCalls_data()
{
    QTest::addColumn<int>("call");
    QTest::addColumn<CallPlace>("place");
    // One plain row is added for each long call, named after it.
    for (int call = 0; call < int(std::size(longCalls)); ++call)
        QTest::addRow("%s", longCalls[call].name) << call << CallPlace::Plain;
    // These names must match entries in longCalls exactly. A name that matches none adds no rows,
    // and nothing reports it.
    const QList<QByteArray> someCalls{"find, stars that backtrack", "string.rep", "table.sort, built-in comparison",
                                      "math_ex.median_filter, wide window"};
    for (const CallPlace place : {CallPlace::InPcall, CallPlace::InCoroutine, CallPlace::InSortComparator}) {
        for (int call = 0; call < int(std::size(longCalls)); ++call) {
            if (someCalls.contains(longCalls[call].name))
                QTest::addRow("%s, %s", longCalls[call].name, CallPlaceName(place)) << call << place;
        }
    }
}

// --timeout ends work that one C function does for seconds as it ends Lua code: the
// abort error comes within 100 ms of the timeout, at the call's line, and the script
// goes no further. The timeout counts from before the script's marker, and a coarse
// timer fires within 5 % of its interval.
void TestOrvelleRun::timeoutEndsLongCalls()
{
    QFETCH(int, call);
    QFETCH(CallPlace, place);
    const LongCall &longCall = longCalls[call];
    const int timeoutMs = ScaledMs(1000);
    QProcess runner;
    QElapsedTimer clock;
    QByteArray out;
    QByteArray err;
    qint64 markedAt = -1;
    qint64 abortedAt = -1;
    // Output is read as it arrives so the time of the "ready" marker is taken when it shows up,
    // not at the end.
    connect(&runner, &QProcess::readyReadStandardOutput, this, [&] {
        out += runner.readAllStandardOutput();
        if (markedAt < 0 && out.contains("ready\n"))
            markedAt = clock.elapsed();
    });
    connect(&runner, &QProcess::readyReadStandardError, this, [&] {
        err += runner.readAllStandardError();
        // The first "ERROR: " on stderr marks when the abort was reported.
        if (abortedAt < 0 && err.contains("ERROR: "))
            abortedAt = clock.elapsed();
    });
    clock.start();
    runner.start(QStringLiteral(ORVELLE_RUN),
                 {QStringLiteral("--timeout"), QString::number(timeoutMs / 1000.0), QStringLiteral("-e"),
                  LongCallScript(longCall, place, QStringLiteral("print('ready')"))});
    QVERIFY(runner.waitForStarted());
    runner.closeWriteChannel();
    // qWaitFor runs the event loop, which is what delivers the readyRead signals handled above.
    const bool finished = QTest::qWaitFor([&] { return runner.state() == QProcess::NotRunning; }, ScaledMs(30000));
    if (!finished)
        runner.kill();
    QVERIFY(finished);
    // Whatever arrived after the last signal is still collected before the comparisons.
    out += runner.readAllStandardOutput();
    err += runner.readAllStandardError();
    QCOMPARE(out, QByteArray("ready\n"));
    // The expected prefix puts the abort at the long call's line for the given place.
    QVERIFY2(err.startsWith(LongCallAbortPrefix(longCall, place).toLatin1()), err.constData());
    QVERIFY2(err.contains("SCRIPT EXECUTION ABORTED!\norvelle-run: the script was stopped after the timeout of "),
             err.constData());
    QCOMPARE(runner.exitCode(), 1);
    // Both times must have been taken, and the abort must come after the marker.
    QVERIFY(markedAt >= 0 && abortedAt >= markedAt);
    // If ScaledMs returns its argument, this is 1000 × 1.05 + 100 = 1150 ms allowed between the
    // marker and the error.
    const qint64 boundMs = qint64(timeoutMs * 1.05) + ScaledMs(100);
    QVERIFY2(abortedAt - markedAt <= boundMs,
             qPrintable(QStringLiteral("%1 ms after the marker").arg(abortedAt - markedAt)));
}

// The slot defined below still runs, because it is declared in the class that moc reads.
QTEST_GUILESS_MAIN(TestOrvelleRun)
#include "tst_orvellerun.moc"

// A headless profiled run leaves the folded stacks of its samples: root-first frames
// of the script's own functions, each line a stack and its count.
void TestOrvelleRun::profileIsWrittenFolded()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString script = dir.filePath(QStringLiteral("work.lua"));
    const QString folded = dir.filePath(QStringLiteral("work.folded"));
    QFile file(script);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // `spin` sums 1 to 20000, and it is called 200 times so the run lasts long enough to collect
    // samples.
    file.write("local function spin(n) local s = 0 for i = 1, n do s = s + i end return s end\n"
               "for i = 1, 200 do spin(20000) end\n");
    file.close();
    QProcess runner;
    runner.start(QStringLiteral(ORVELLE_RUN), {QStringLiteral("--profile"), folded, script});
    QVERIFY(runner.waitForFinished(ScaledMs(30000)));
    QCOMPARE(runner.readAllStandardError(), QByteArray());
    QCOMPARE(runner.exitCode(), 0);
    QFile result(folded);
    QVERIFY(result.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = result.readAll().split('\n');
    // At least one stack line, plus the empty piece after the final newline.
    QVERIFY(lines.size() >= 2);
    QCOMPARE(lines.back(), QByteArray()); // every line ends
    int spin = 0;
    for (const QByteArray &line : lines.mid(0, lines.size() - 1)) {
        // The count follows the last space, because frame names such as "main chunk (script)"
        // contain spaces themselves.
        const int space = line.lastIndexOf(' ');
        bool number = false;
        const int count = line.mid(space + 1).toInt(&number);
        QVERIFY2(space > 0 && number && count > 0, line.constData());
        const QList<QByteArray> frames = line.left(space).split(';');
        // Stacks are written root first, so every one starts at the main chunk.
        QCOMPARE(frames.front(), QByteArray("main chunk (script)"));
        // Counts of stacks that end in `spin` add up; at least one sample has to land there.
        if (frames.back() == "spin (script:1)")
            spin += count;
    }
    QVERIFY(spin > 0);
}

#include "timescale.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// What a script is given on orvelle-run's command line, and how the program ends when
// the reader of its output goes away.
class TestScriptArguments : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void argumentsAsTheStandAloneInterpreterGivesThem_data();
    void argumentsAsTheStandAloneInterpreterGivesThem();
    void codeOfMinusEIsTheScript();
    void brokenOutputEndsQuietly_data();
    void brokenOutputEndsQuietly();

private:
    QTemporaryDir dir;
    QString script;
    QString standAlone;
};

namespace {

// Every entry of `arg`, lowest index first, then the chunk's `...`.
const QByteArray ShowArguments(
    "local lo, hi = 0, 0\n"
    "for k in pairs(arg) do lo = math.min(lo, k) hi = math.max(hi, k) end\n"
    "for i = lo, hi do print(i, arg[i]) end\n"
    "print('#arg', #arg, 'count', select('#', ...), ...)\n");

struct Run
{
    QByteArray out;
    QByteArray err;
    int exitCode = -1;
};

Run runProgram(const QString &program, const QStringList &arguments, const QByteArray &input = QByteArray(),
               const QString &folder = QString())
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(program, arguments);
    if (!process.waitForStarted())
        return {};
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(ScaledMs(20000))) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    return {process.readAllStandardOutput(), process.readAllStandardError(),
            process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1};
}

// The words at negative indices name the program and its options, which differ
// between the two programs: each becomes its place on its own command line, looked
// for after the place of the one before.
QByteArray withWordsAsPlaces(const QByteArray &out, const QStringList &words)
{
    QList<QByteArray> lines = out.split('\n');
    int place = -1;
    for (QByteArray &line : lines) {
        const int tab = line.indexOf('\t');
        if (!line.startsWith('-') || tab < 0)
            continue;
        place = words.indexOf(QString::fromLocal8Bit(line.mid(tab + 1)), place + 1);
        line = line.left(tab) + "\tword " + QByteArray::number(place);
    }
    return lines.join('\n');
}

} // namespace

void TestScriptArguments::initTestCase()
{
    QVERIFY(dir.isValid());
    script = dir.filePath(QStringLiteral("show arguments.lua"));
    QFile file(script);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(ShowArguments);
    file.close();
    QVERIFY(QFile::copy(script, dir.filePath(QStringLiteral("-"))));
    standAlone = QStandardPaths::findExecutable(QStringLiteral("lua5.1"));
    QVERIFY2(!standAlone.isEmpty(), "Debian's lua5.1 is needed to compare with: scripts/setup-deps.sh installs it");
}

// Each row: orvelle-run's words after the program, and the stand-alone interpreter's
// for the same command line; a "%s" is the script's file, and a script named "-" comes
// from standard input, unless it follows "--": then it is the file of that name. The two options of orvelle-run have their counterpart in
// `-l string` (two words that load a library already loaded).
void TestScriptArguments::argumentsAsTheStandAloneInterpreterGivesThem_data()
{
    QTest::addColumn<QStringList>("ours");
    QTest::addColumn<QStringList>("theirs");
    const QStringList none;
    QTest::newRow("no arguments") << QStringList{"%s"} << QStringList{"%s"};
    QTest::newRow("arguments") << QStringList{"%s", "0.5", "data.csv"} << QStringList{"%s", "0.5", "data.csv"};
    QTest::newRow("empty, spaced and non-ASCII arguments")
        << QStringList{"%s", "", "two words", QString::fromUtf8("Grö\xc3\x9f" "e")}
        << QStringList{"%s", "", "two words", QString::fromUtf8("Grö\xc3\x9f" "e")};
    QTest::newRow("options after the script are its arguments")
        << QStringList{"%s", "--timeout", "1", "-e", "x", "--", "-"} << QStringList{"%s", "--timeout", "1", "-e", "x", "--", "-"};
    QTest::newRow("options before the script") << QStringList{"--timeout", "9", "%s", "a"} << QStringList{"-l", "string", "%s", "a"};
    QTest::newRow("two options before the script")
        << QStringList{"--timeout", "9", "--memory-limit", "1G", "%s", "a"} << QStringList{"-l", "string", "-l", "table", "%s", "a"};
    QTest::newRow("-- ends the options") << QStringList{"--", "%s", "b"} << QStringList{"--", "%s", "b"};
    QTest::newRow("script from standard input") << QStringList{"-", "a", "b"} << QStringList{"-", "a", "b"};
    QTest::newRow("-- then a file named -") << QStringList{"--", "-", "a"} << QStringList{"--", "-", "a"};
}

void TestScriptArguments::argumentsAsTheStandAloneInterpreterGivesThem()
{
    QFETCH(QStringList, ours);
    QFETCH(QStringList, theirs);
    ours.replaceInStrings(QStringLiteral("%s"), script);
    theirs.replaceInStrings(QStringLiteral("%s"), script);
    const QByteArray input = ours.contains(QStringLiteral("-")) ? ShowArguments : QByteArray();
    const Run expected = runProgram(standAlone, theirs, input, dir.path());
    const Run run = runProgram(QStringLiteral(ORVELLE_RUN), ours, input, dir.path());
    QCOMPARE(expected.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(withWordsAsPlaces(run.out, QStringList{ORVELLE_RUN} + ours),
             withWordsAsPlaces(expected.out, QStringList{standAlone} + theirs));
}

// The stand-alone interpreter gives code of -e no arguments; here the code stands
// where a script's file would.
void TestScriptArguments::codeOfMinusEIsTheScript()
{
    const QString code = QStringLiteral("print(arg[-2] == ..., arg[-1], arg[0] == debug.getinfo(1, 'S').source, select('#', ...), ...)");
    const Run run = runProgram(QStringLiteral(ORVELLE_RUN), {"-e", code, ORVELLE_RUN, "x y"});
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.out, QByteArray("true\t-e\ttrue\t2\t" ORVELLE_RUN "\tx y\n"));
    QCOMPARE(run.exitCode, 0);
}

// Each row: a script whose output goes into `head -n 2`, and what bash says of the
// pipeline. Once head has gone, the run ends at once with 141 and writes no error;
// a socket whose peer went away is no reason to end, its write fails.
void TestScriptArguments::brokenOutputEndsQuietly_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QByteArray>("out");
    QTest::newRow("print") << QStringLiteral("for i = 1, 1e9 do print(i) end") << QByteArray("1\n2\nstatus 141\n");
    QTest::newRow("io.write") << QStringLiteral("for i = 1, 1e9 do io.write(i, '\\n') end") << QByteArray("1\n2\nstatus 141\n");
    QTest::newRow("a socket's peer closes")
        << QStringLiteral("local server = socket.tcp() assert(server:bind('127.0.0.1', 0)) assert(server:listen())\n"
                          "local client = socket.tcp() assert(client:connect(server:getsockname()))\n"
                          "server:accept():close()\n"
                          "local ok, err repeat ok, err = client:send(('x'):rep(65536)) until not ok\n"
                          "print(err) print('after')")
        << QByteArray("closed\nafter\nstatus 0\n");
}

void TestScriptArguments::brokenOutputEndsQuietly()
{
    QFETCH(QString, code);
    QFETCH(QByteArray, out);
    const QString err = dir.filePath(QStringLiteral("stderr"));
    const Run run = runProgram(QStringLiteral("bash"),
                               {"-c", "\"$0\" -e \"$1\" 2>\"$2\" | head -n 2; echo \"status ${PIPESTATUS[0]}\"",
                                ORVELLE_RUN, code, err});
    QCOMPARE(run.out, out);
    QFile errors(err);
    QVERIFY(errors.open(QIODevice::ReadOnly));
    QCOMPARE(errors.readAll(), QByteArray());
}

QTEST_GUILESS_MAIN(TestScriptArguments)
#include "tst_scriptarguments.moc"

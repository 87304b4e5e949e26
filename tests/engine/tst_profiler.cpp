/*
 * Tests the sampling profiler through LuaThread. Each test turns profiling on, runs a chunk whose
 * time goes to known lines or functions, waits for the run to end, and reads the ScriptProfile
 * from LastRunProfile. The same samples are checked several ways: per-line shares from
 * ScriptLines, per-function rows from FunctionRows, and folded stacks from FoldedText.
 * SharePercent turns sample counts into percentages. Sample counts follow elapsed time, so
 * expected shares carry a tolerance and waits are scaled with ScaledMs.
 */
#include "capturedstreams.h"
#include "luathread.h"
#include "scriptprofile.h"
#include "timescale.h"

#include <QRegularExpression>
#include <QtTest>

#include <algorithm>
#include <cmath>

// The profiler's figures on runs whose time is spent in known places.
class TestProfiler : public QObject
{
    Q_OBJECT

private:
    // Runs code profiled and returns what was sampled.
    static ScriptProfile profiledRun(LuaThread &thread, const QByteArray &code)
    {
        // Profiling is set before ExecuteCode because it applies to the run being started;
        // onlyProfiledRunsHaveAProfile shows that a run started without it leaves no profile.
        thread.SetProfiling(true);
        thread.ExecuteCode(code);
        // qFatal is used instead of QVERIFY because QVERIFY returns void on failure, which a
        // function returning ScriptProfile cannot do.
        if (!thread.WaitForRunEnd(ScaledMs(60000)))
            qFatal("the profiled script did not end");
        // An empty optional aborts the whole test program, since this helper cannot report a test
        // failure.
        const std::optional<ScriptProfile> profile = thread.LastRunProfile();
        if (!profile)
            qFatal("a profiled run left no profile");
        return *profile;
    }

    // Rows hold an index into profile.functions, so the name is read through the profile. This
    // returns the first row whose function has that name, or null if none does. The pointer points
    // into `rows`, so that vector must outlive its use.
    static const ProfileFunctionRow *findRow(const ScriptProfile &profile,
                                             const std::vector<ProfileFunctionRow> &rows, const QString &name)
    {
        for (const ProfileFunctionRow &row : rows)
            if (profile.functions[row.function].name == name)
                return &row;
        return nullptr;
    }

    CapturedStreams streams;

private slots:
    // Lines of the script and the share of the samples each must get as its own
    // (innermost Lua line, time in the C functions it calls included); a C function
    // that must have a row of its own with at least half of the samples.
    void sharesFallOnTheRightLines_data()
    {
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<bool>("debugMode");
        // `lines` and `percent` are parallel: percent[i] is the expected own share of lines[i]. An
        // empty cFunction skips the C-row check.
        QTest::addColumn<QList<int>>("lines");
        QTest::addColumn<QList<double>>("percent");
        QTest::addColumn<QString>("cFunction");

        // The same body, three times as often in the first loop.
        const QByteArray loops = "local N = 150000\n"
                                 "local x = 0\n"
                                 "for i = 1, 3 * N do x = x + math.sin(i) * math.cos(i) + (i % 7) ^ 0.5 end\n"
                                 "for i = 1, N do x = x + math.sin(i) * math.cos(i) + (i % 7) ^ 0.5 end\n";
        QTest::newRow("loops 3:1") << loops << false << QList<int>{3, 4} << QList<double>{75, 25} << QString();
        // The same shares are expected when debug mode is set before the run.
        QTest::newRow("loops 3:1, debug mode") << loops << true << QList<int>{3, 4} << QList<double>{75, 25}
                                              << QString();
        QTest::newRow("string.rep") << QByteArray("local n = 0\n"
                                                  "for i = 1, 400 do\n"
                                                  "  local s = string.rep('abc', 300000)\n"
                                                  "  n = n + #s\n"
                                                  "end\n")
                                    << false << QList<int>{3} << QList<double>{100} << QStringLiteral("rep");
        QTest::newRow("pattern match") << QByteArray("local text = string.rep('a', 3000)\n"
                                                     "local found = 0\n"
                                                     "for i = 1, 40 do\n"
                                                     "  if text:find('^a*a*b') then found = found + 1 end\n"
                                                     "end\n")
                                       << false << QList<int>{4} << QList<double>{100} << QStringLiteral("find");
        QTest::newRow("coroutine") << QByteArray("local co = coroutine.wrap(function()\n"
                                                 "  local x = 0\n"
                                                 "  for i = 1, 6000000 do x = x + i % 3 end\n"
                                                 "  coroutine.yield(x)\n"
                                                 "end)\n"
                                                 "local y = co()\n")
                                   << false << QList<int>{3} << QList<double>{100} << QString();
    }

    void sharesFallOnTheRightLines()
    {
        QFETCH(QByteArray, code);
        QFETCH(bool, debugMode);
        QFETCH(QList<int>, lines);
        QFETCH(QList<double>, percent);
        QFETCH(QString, cFunction);

        LuaThread thread(nullptr, nullptr, nullptr, nullptr);
        thread.SetDebugMode(debugMode);
        const ScriptProfile profile = profiledRun(thread, code);
        QVERIFY2(!thread.LastRunFailed(), qPrintable(thread.LastRunError()));
        // With at least 100 samples, one sample is at most one point, which keeps the 5-point
        // tolerance meaningful. Summary supplies the failure text.
        QVERIFY2(profile.samples >= 100, qPrintable(profile.Summary()));
        const std::map<int, ProfileShare> shares = profile.ScriptLines();
        for (int i = 0; i < lines.size(); ++i) {
            const auto share = shares.find(lines[i]);
            // A line missing from the map counts as 0 %, so it fails the check instead of
            // dereferencing end().
            const double own = share == shares.end() ? 0 : SharePercent(share->second.own, profile.samples);
            // For example, 72 % passes against an expected 75, while 69 % fails.
            QVERIFY2(std::abs(own - percent[i]) <= 5,
                     qPrintable(QStringLiteral("line %1: %2 %").arg(lines[i]).arg(own)));
        }
        if (!cFunction.isEmpty()) {
            const std::vector<ProfileFunctionRow> rows = profile.FunctionRows();
            const ProfileFunctionRow *row = findRow(profile, rows, cFunction);
            QVERIFY2(row != nullptr, qPrintable(cFunction));
            // The row must be marked as a C function and own at least half of all samples.
            QVERIFY(profile.functions[row->function].isC);
            QVERIFY2(SharePercent(row->samples.own, profile.samples) >= 50,
                     qPrintable(QString::number(SharePercent(row->samples.own, profile.samples))));
        }
    }

    // A recursive function is on the stack many times in one sample but counts once:
    // no total passes 100 %, and every sample is some function's own.
    void recursionCountsOncePerSample()
    {
        LuaThread thread(nullptr, nullptr, nullptr, nullptr);
        const ScriptProfile profile = profiledRun(thread, "local function fib(n)\n"
                                                          "  if n < 2 then return n end\n"
                                                          "  return fib(n - 1) + fib(n - 2)\n"
                                                          "end\n"
                                                          "assert(fib(30) == 832040)\n");
        QVERIFY(profile.samples >= 100);
        // Each sample is the own sample of exactly one function, the innermost, so the own counts
        // must add up to the sample count.
        int own = 0;
        const std::vector<ProfileFunctionRow> rows = profile.FunctionRows();
        for (const ProfileFunctionRow &row : rows) {
            // A total above the sample count would mean a function counted once per stack frame
            // instead of once per sample.
            QVERIFY(row.samples.total <= profile.samples);
            QVERIFY(row.samples.own <= row.samples.total);
            own += row.samples.own;
        }
        QCOMPARE(own, profile.samples);
        const ProfileFunctionRow *fib = findRow(profile, rows, QStringLiteral("fib"));
        QVERIFY(fib != nullptr);
        QCOMPARE(profile.functions[fib->function].lineDefined, 1);
        QVERIFY(profile.functions[fib->function].inScript);
        // fib(30) makes over a million calls, which is almost the whole run.
        QVERIFY(SharePercent(fib->samples.total, profile.samples) >= 90);
        // The main chunk is under every sample, so its total equals the sample count. This line
        // also requires FunctionRows to put that row first.
        QCOMPARE(rows.front().samples.total, profile.samples); // the main chunk
        for (const auto &[line, share] : profile.ScriptLines())
            QVERIFY2(share.total <= profile.samples, qPrintable(QString::number(line)));
    }

    // The folded-stack text, read back as the flame-graph tools read it.
    void foldedStacksParseBack()
    {
        LuaThread thread(nullptr, nullptr, nullptr, nullptr);
        // leaf does the work, middle calls leaf, and the loop calls middle 300 times. The expected
        // hottest leaf frame is leaf.
        const ScriptProfile profile = profiledRun(thread, "local function leaf(n) local s = 0 for i = 1, n do s = s + i end return s end\n"
                                                          "local function middle() local s = leaf(20000) return s end\n"
                                                          "for i = 1, 300 do middle() end\n");
        // SkipEmptyParts drops the empty piece after the final newline.
        const QStringList lines = QString::fromUtf8(profile.FoldedText()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(!lines.isEmpty());
        // Each line is frames joined by ';', a space, and a count. `\d+$` binds the count to the
        // last space, so frame names may contain spaces.
        const QRegularExpression line(QStringLiteral("^(.+) (\\d+)$"));
        int total = 0;
        QMap<QString, int> byLeaf;
        for (const QString &text : lines) {
            const QRegularExpressionMatch match = line.match(text);
            QVERIFY2(match.hasMatch(), qPrintable(text));
            const QStringList frames = match.captured(1).split(QLatin1Char(';'));
            // An empty frame would come from ";;" or from a ';' at either end.
            QVERIFY2(!frames.contains(QString()), qPrintable(text));
            // Frames run from outermost to innermost, so the first is always the main chunk.
            QCOMPARE(frames.front(), QStringLiteral("main chunk (script)"));
            byLeaf[frames.back()] += match.captured(2).toInt();
            total += match.captured(2).toInt();
        }
        // Each sample appears in exactly one line, so the counts add up to the sample count.
        QCOMPARE(total, profile.samples);
        // Each distinct stack must appear on only one line.
        QCOMPARE(QSet<QString>(lines.begin(), lines.end()).size(), lines.size());
        // std::max_element over a QMap walks its values. key() then returns the first key holding
        // the largest count.
        const QString hottest = byLeaf.key(*std::max_element(byLeaf.begin(), byLeaf.end()));
        QCOMPARE(hottest, QStringLiteral("leaf (script:1)"));
    }

    // However the run ends, what was sampled is kept; Stop ends a profiled run at once.
    void endsKeepTheSamples_data()
    {
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<bool>("stop");
        QTest::newRow("stop") << QByteArray("while true do end") << true;
        QTest::newRow("error") << QByteArray("local t = os.clock()\nwhile os.clock() - t < 0.3 do end\nerror('end')")
                               << false;
        QTest::newRow("os.exit") << QByteArray("local t = os.clock()\nwhile os.clock() - t < 0.3 do end\nos.exit(3)")
                                 << false;
    }

    void endsKeepTheSamples()
    {
        QFETCH(QByteArray, code);
        QFETCH(bool, stop);
        LuaThread thread(nullptr, nullptr, nullptr, nullptr);
        thread.SetProfiling(true);
        thread.ExecuteCode(code);
        if (stop) {
            // The 300 ms wait lets samples build up before the stop request.
            QTest::qWait(300);
            thread.RequestStop();
            // One scaled second is enough only if the stop ends the profiled run at once.
            QVERIFY(thread.WaitForRunEnd(ScaledMs(1000)));
            QVERIFY(thread.LastRunWasStopped());
        } else {
            QVERIFY(thread.WaitForRunEnd(ScaledMs(20000)));
        }
        const std::optional<ScriptProfile> profile = thread.LastRunProfile();
        QVERIFY(profile.has_value());
        // Fifty samples in about 0.3 s means at most about 6 ms per sample.
        QVERIFY2(profile->samples >= 50, qPrintable(profile->Summary()));
        QVERIFY(profile->ScriptLines().count(2) == 1 || stop);
    }

    // A run shorter than one interval has nothing to divide by.
    void shortRunHasNoSamples()
    {
        LuaThread thread(nullptr, nullptr, nullptr, nullptr);
        const ScriptProfile profile = profiledRun(thread, "local x = 1");
        // "local x = 1" ends before the first sampling interval passes.
        QCOMPARE(profile.samples, 0);
        QCOMPARE(profile.Summary(), QStringLiteral("no samples"));
        QVERIFY(profile.FunctionRows().empty());
        QVERIFY(profile.ScriptLines().empty());
        QCOMPARE(profile.FoldedText(), QByteArray());
        // With zero samples, SharePercent and Rate must give finite values instead of dividing by
        // zero.
        QCOMPARE(SharePercent(0, profile.samples), 0.0);
        QVERIFY(std::isfinite(profile.Rate()));
    }

    // Profiling is off unless asked for, and a console line is never profiled.
    void onlyProfiledRunsHaveAProfile()
    {
        LuaThread thread(nullptr, nullptr, nullptr, nullptr);
        thread.ExecuteCode("local x = 1");
        QVERIFY(thread.WaitForRunEnd(ScaledMs(5000)));
        // Profiling is off by default, so a plain run leaves no profile.
        QVERIFY(!thread.LastRunProfile().has_value());
        thread.SetProfiling(true);
        thread.ExecuteConsoleLine("x = 1");
        QVERIFY(thread.WaitForRunEnd(ScaledMs(5000)));
        // Even with profiling on, a console line leaves no profile.
        QVERIFY(!thread.LastRunProfile().has_value());
    }
};

QTEST_GUILESS_MAIN(TestProfiler)
#include "tst_profiler.moc"

/*
 * Checks that a breakpoint set for one file halts the script only in that file's code, and that
 * each file keeps its own breakpoint list. The data-driven test writes a script and a module it
 * requires into a temporary folder. It puts plain breakpoints and per-file breakpoints, with an
 * optional condition, on a LuaThread in debug mode, then runs the script. Each halt is recorded as
 * file name and line from the top of the call stack, and answered with Continue. The run must end
 * once, with the expected halts in order and the script's output unchanged.
 */
#include "capturedstreams.h"
#include "luathread.h"
#include "timescale.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

// A breakpoint belongs to a file: the script being run or a module it requires. It
// halts only in code of that file, whatever line numbers the others share.
namespace {

// Line 3 of each file runs once: helpers' inside add, the script's in its chunk.
const char *const Helpers = "local M = {}\n"          // 1
                            "function M.add(a, b)\n"  // 2
                            "  local s = a + b\n"     // 3
                            "  return s\n"            // 4
                            "end\n"                   // 5
                            "return M\n";             // 6
// h.add(1, 2) gives x = 3 and y = 6, so every row expects the printed "3\t6\n", whatever halted on
// the way.
const char *const Script = "local h = require 'helpers'\n" // 1
                           "local x = h.add(1, 2)\n"       // 2
                           "local y = x * 2\n"             // 3
                           "print(x, y)\n";                // 4

// Overwrites any file already at path; the QFile closes when it leaves scope, so the text is on
// disk before the script runs.
void Write(const QString &path, const QByteArray &text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

} // namespace

class TestFileBreakpoints : public QObject
{
    Q_OBJECT

private:
    CapturedStreams streams;

private slots:
    void breakpointHaltsOnlyInItsFile_data()
    {
        QTest::addColumn<QList<int>>("scriptLines");
        QTest::addColumn<QString>("moduleFile"); // relative to the script's folder
        QTest::addColumn<QList<int>>("moduleLines");
        QTest::addColumn<QString>("moduleCondition");
        QTest::addColumn<QStringList>("halts"); // file name:line, in order
        QTest::newRow("module line, not the script's") << QList<int>{} << "helpers.lua" << QList<int>{3} << ""
                                                       << QStringList{"helpers.lua:3"};
        QTest::newRow("script line, not the module's") << QList<int>{3} << "helpers.lua" << QList<int>{} << ""
                                                       << QStringList{"main.lua:3"};
        QTest::newRow("both files, one line number") << QList<int>{3} << "helpers.lua" << QList<int>{3} << ""
                                                     << QStringList{"helpers.lua:3", "main.lua:3"};
        QTest::newRow("a file the script never loads") << QList<int>{} << "other.lua" << QList<int>{3} << ""
                                                       << QStringList{};
        // This path goes through the sub folder and back to helpers.lua; the row expects the halt,
        // so both spellings must count as one file.
        QTest::newRow("path spelled another way") << QList<int>{} << "./sub/../helpers.lua" << QList<int>{3} << ""
                                                  << QStringList{"helpers.lua:3"};
        QTest::newRow("condition in the module, true") << QList<int>{} << "helpers.lua" << QList<int>{3} << "a == 1"
                                                       << QStringList{"helpers.lua:3"};
        QTest::newRow("condition in the module, false") << QList<int>{} << "helpers.lua" << QList<int>{3} << "a == 7"
                                                        << QStringList{};
    }

    void breakpointHaltsOnlyInItsFile()
    {
        QFETCH(QList<int>, scriptLines);
        QFETCH(QString, moduleFile);
        QFETCH(QList<int>, moduleLines);
        QFETCH(QString, moduleCondition);
        QFETCH(QStringList, halts);
        // The folder and all files in it are removed when folder leaves scope.
        QTemporaryDir folder;
        // sub must exist for the "./sub/../" spelling to name a real location.
        QVERIFY(QDir(folder.path()).mkdir("sub"));
        Write(folder.filePath("helpers.lua"), Helpers);
        Write(folder.filePath("other.lua"), Helpers);
        const QString script = folder.filePath("main.lua");
        Write(script, Script);

        LuaThread thread(nullptr, nullptr, nullptr, nullptr);
        thread.SetDebugMode(true);
        for (int line : scriptLines)
            thread.AddBreakpoint(line);
        // The module path is built by plain joining, so the "./sub/../" spelling reaches
        // AddFileBreakpoint as written.
        const QString module = folder.path() + "/" + moduleFile;
        for (int line : moduleLines) {
            thread.AddFileBreakpoint(module, line);
            BreakpointSettings settings;
            settings.condition = moduleCondition;
            thread.SetFileBreakpointSettings(module, line, settings);
        }
        QStringList met;
        // LuaHalted is emitted on the script thread, so this lambda runs queued on the test thread
        // while QTRY_COMPARE_WITH_TIMEOUT processes events. Frames with an empty file name are
        // counted as the script itself.
        connect(&thread, &LuaThread::LuaHalted, this, [&] {
            const CallStackEntry top = thread.GetCallStack().first();
            const QString file = top.file.isEmpty() ? script : top.file;
            met << QFileInfo(file).fileName() + ":" + QString::number(top.line);
            thread.Continue();
        });
        int stopped = 0;
        connect(&thread, &LuaThread::LuaStopped, this, [&] { ++stopped; });
        // The last argument is main.lua's path, the same path the halt handler falls back to.
        thread.ExecuteCode(Script, QByteArray(), {}, script);
        // This wait processes events, which also delivers every halt; WaitForRunEnd then makes
        // sure the run is over before met is compared.
        QTRY_COMPARE_WITH_TIMEOUT(stopped, 1, TryTimeoutMs());
        QVERIFY(thread.WaitForRunEnd(ScaledMs(5000)));
        QCOMPARE(met, halts);
        QCOMPARE(QString::fromStdString(streams.takeOut()), QStringLiteral("3\t6\n"));
    }

    // Each file's list is its own: full for one file, another still takes lines, and
    // removing a line of one file leaves the same line of another.
    void eachFileHasItsOwnList()
    {
        LuaThread thread(nullptr, nullptr, nullptr, nullptr);
        const QString a = QDir::temp().filePath("orvelle-a.lua");
        const QString b = QDir::temp().filePath("orvelle-b.lua");
        for (int line = 1; line <= FileBreakpoints::Capacity; ++line)
            thread.AddFileBreakpoint(a, line);
        QVERIFY_EXCEPTION_THROWN(thread.AddFileBreakpoint(a, FileBreakpoints::Capacity + 1), std::runtime_error);
        thread.AddFileBreakpoint(b, 5);
        // A plain breakpoint on the same line, to show the plain list is separate from both files'
        // lists.
        thread.AddBreakpoint(5);
        thread.RemoveFileBreakpoint(a, 5);
        QVERIFY(!thread.IsFileBreakpoint(a, 5));
        QVERIFY(thread.IsFileBreakpoint(b, 5));
        QVERIFY(thread.IsBreakpoint(5));
        // ClearBreakpoints empties only the plain list; the per-file lists need
        // ClearFileBreakpoints.
        thread.ClearBreakpoints();
        QVERIFY(thread.IsFileBreakpoint(b, 5));
        thread.ClearFileBreakpoints();
        QVERIFY(!thread.IsFileBreakpoint(b, 5));
    }
};

QTEST_GUILESS_MAIN(TestFileBreakpoints)
#include "tst_filebreakpoints.moc"

// A demo script per view, run once in the window and once by orvelle-run: both must
// write the same files, byte for byte.

#include "timescale.h"
#include "filecontents.h"
#include "luathread.h"
#include "myscintilla.h"
#include "windowmain.h"

#include <QAction>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

class TestRunnerFiles : public QObject
{
    Q_OBJECT

private slots:
    // The test main forces 96 dpi fonts; the runner, like the program, uses the
    // screen's, and text extents reach the files.
    void initTestCase() { QCoreApplication::setAttribute(Qt::AA_Use96Dpi, false); }
    void sameFilesAsWindow_data();
    void sameFilesAsWindow();

};

void TestRunnerFiles::sameFilesAsWindow_data()
{
    QTest::addColumn<QString>("demo");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("table") << "table.lua" << QStringList{"table.csv"};
    QTest::newRow("graphic") << "graphic.lua" << QStringList{"graphic.png"};
    QTest::newRow("diagram") << "diagram.lua" << QStringList{"diagram.png", "diagram.csv"};
    QTest::newRow("vector") << "vector.lua" << QStringList{"vector.svg", "vector.png"};
}

void TestRunnerFiles::sameFilesAsWindow()
{
    QFETCH(QString, demo);
    QFETCH(QStringList, files);
    const QString script = QDir(QStringLiteral(ORVELLE_DEMOS)).filePath(demo);
    QTemporaryDir windowDir;
    QTemporaryDir runnerDir;
    const QString workingDir = QDir::currentPath();

    {
        QDir::setCurrent(windowDir.path());
        WindowMain window;
        QVERIFY(window.loadFile(script));
        // Queued to this thread behind every request of the script, so the files are
        // written when the loop ends; a spy would see the signal on the script thread.
        QEventLoop loop;
        connect(window.scriptThread(), &LuaThread::LuaStopped, &loop, &QEventLoop::quit);
        QTimer::singleShot(ScaledMs(30000), &loop, [&loop] { loop.exit(1); });
        window.findChild<QAction *>("actionRun")->trigger();
        QCOMPARE(loop.exec(), 0);
        QDir::setCurrent(workingDir);
    }

    QProcess runner;
    runner.setWorkingDirectory(runnerDir.path());
    runner.start(QStringLiteral(ORVELLE_RUN), {script});
    QVERIFY(runner.waitForFinished(ScaledMs(30000)));
    QCOMPARE(runner.exitCode(), 0);

    for (const QString &file : files) {
        const QByteArray inWindow = FileContents(QDir(windowDir.path()).filePath(file));
        QVERIFY2(!inWindow.isEmpty(), qPrintable(file));
        QVERIFY2(inWindow == FileContents(QDir(runnerDir.path()).filePath(file)), qPrintable(file));
    }
}

QTEST_MAIN(TestRunnerFiles)
#include "tst_runnerfiles.moc"

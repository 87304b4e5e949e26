#include "capturedstreams.h"
#include "luathread.h"
#include "timescale.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// require finds a script's modules beside it, and each run of a script reads the
// modules it requires from their files again.
class TestModuleSearch : public QObject
{
    Q_OBJECT

private:
    // Runs `code` as the script saved at `scriptFile` (none when empty) and returns
    // what it printed, its errors after it.
    QString run(LuaThread &thread, const QString &code, const QString &scriptFile)
    {
        thread.ExecuteCode(code.toUtf8(), QByteArray(), {}, scriptFile);
        [[maybe_unused]] const bool finished = thread.WaitForRunEnd(ScaledMs(10000));
        Q_ASSERT(finished);
        return QString::fromStdString(streams.takeOut() + streams.takeErr());
    }

    static void write(const QString &path, const QString &text)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
    }

    CapturedStreams streams;
    QString startFolder;

private slots:
    void init() { startFolder = QDir::currentPath(); }
    void cleanup() { QDir::setCurrent(startFolder); }

    void requireFindsTheRightModule_data()
    {
        QTest::addColumn<QString>("besideScript"); // helpers.lua beside the script; none when empty
        QTest::addColumn<QString>("inCurrentFolder"); // helpers.lua in the process's folder
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("printed");
        QTest::newRow("beside the script") << "return 'beside'" << "" << true << "beside\n";
        QTest::newRow("unsaved script: the current folder") << "return 'beside'" << "return 'current'" << false << "current\n";
        QTest::newRow("the script's folder wins") << "return 'beside'" << "return 'current'" << true << "beside\n";
        QTest::newRow("the current folder still searched") << "" << "return 'current'" << true << "current\n";
    }

    void requireFindsTheRightModule()
    {
        QFETCH(QString, besideScript);
        QFETCH(QString, inCurrentFolder);
        QFETCH(bool, saved);
        QFETCH(QString, printed);
        QTemporaryDir scriptFolder;
        QTemporaryDir currentFolder;
        if (!besideScript.isEmpty())
            write(scriptFolder.filePath("helpers.lua"), besideScript);
        if (!inCurrentFolder.isEmpty())
            write(currentFolder.filePath("helpers.lua"), inCurrentFolder);
        QVERIFY(QDir::setCurrent(currentFolder.path()));
        LuaThread thread(nullptr, nullptr, nullptr, nullptr);
        const QString script = saved ? scriptFolder.filePath("main.lua") : QString();
        QCOMPARE(run(thread, QStringLiteral("print(require 'helpers')"), script), printed);
    }

    // Between two runs of the same interpreter state the module changes: its file, or
    // the folder of the script that requires it. The second run sees the change.
    void nextRunReadsModulesAfresh_data()
    {
        QTest::addColumn<bool>("rewriteFile");
        QTest::addColumn<bool>("moveScript");
        QTest::addColumn<QString>("printed");
        QTest::newRow("module file changed") << true << false << "second\n";
        QTest::newRow("script in another folder") << false << true << "other folder\n";
    }

    void nextRunReadsModulesAfresh()
    {
        QFETCH(bool, rewriteFile);
        QFETCH(bool, moveScript);
        QFETCH(QString, printed);
        QTemporaryDir folder;
        QTemporaryDir otherFolder;
        write(folder.filePath("helpers.lua"), "return 'first'");
        write(otherFolder.filePath("helpers.lua"), "return 'other folder'");
        LuaThread thread(nullptr, nullptr, nullptr, nullptr);
        const QString code = QStringLiteral("print(require 'helpers')");
        QCOMPARE(run(thread, code, folder.filePath("main.lua")), QStringLiteral("first\n"));
        if (rewriteFile)
            write(folder.filePath("helpers.lua"), "return 'second'");
        const QString script = (moveScript ? otherFolder : folder).filePath("main.lua");
        QCOMPARE(run(thread, code, script), printed);
        // The folder of the first run is no longer searched.
        if (moveScript)
            QVERIFY(!run(thread, "print(package.path)", script).contains(folder.path()));
    }

    // The standard libraries and what a script put into package.loaded itself are no
    // files: they outlive the run, while a module read from a file is gone.
    void onlyModulesFromFilesAreForgotten()
    {
        QTemporaryDir folder;
        write(folder.filePath("helpers.lua"), "return 'from a file'");
        const QString script = folder.filePath("main.lua");
        LuaThread thread(nullptr, nullptr, nullptr, nullptr);
        QCOMPARE(run(thread, "require 'helpers' package.loaded.byHand = 'kept'", script), QString());
        QCOMPARE(run(thread,
                     "print(package.loaded.helpers, package.loaded.byHand, package.loaded.string == string, "
                     "package.loaded.socket == socket, require 'string' == string)",
                     script),
                 QStringLiteral("nil\tkept\ttrue\ttrue\ttrue\n"));
    }
};

QTEST_GUILESS_MAIN(TestModuleSearch)
#include "tst_modulesearch.moc"

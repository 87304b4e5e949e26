#include "filecontents.h"
#include "luathread.h"
#include "myscintilla.h"
#include "recoveryfile.h"
#include "scripteddialogs.h"
#include "settingswriter.h"
#include "timescale.h"
#include "windowlifetime.h"
#include "windowmain.h"
#include "windowsettings.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <unistd.h>

// The end of the window program: closed by a termination signal or by Quit while a
// script runs, or with a finalizer that does not end, the process is gone within the
// close's bound, its settings stored and its unsaved text kept. The window lives in a
// child process, this program started again, so that a thread that never ends can be
// left behind as the real program leaves it.

namespace {

// A size no layout would choose: the settings hold the window's own state.
const QSize WindowSize(701, 517);
const QString SavedVersion = QStringLiteral("-- the saved version\n");
const QString BacktrackingSearch = QStringLiteral("string.find(('a'):rep(30), ('a*'):rep(12) .. 'b')");

QString finalizer(const QString &body)
{
    return QStringLiteral("local p = newproxy(true) getmetatable(p).__gc = function() %1 end keep = p").arg(body);
}

// The child: a window with the saved script loaded and replaced by `text`, unsaved,
// which it runs if asked. "ready" goes out once the run has begun (or, for a short
// one, ended) and signals are handled; "quit" on stdin is Quit with the unsaved text
// let go.
int runChildWindow(const QString &scriptPath, const QString &text, bool run)
{
    ScriptedDialogs user;
    user.messageAnswers << QMessageBox::Yes;
    WindowMain window;
    window.setUserDialogs(user.dialogs());
    window.resize(WindowSize);
    window.show();
    if (!window.loadFile(scriptPath))
        return 3;
    window.form().scintilla->setText(text);
    if (run)
        window.form().actionRun->trigger();
    QElapsedTimer started;
    started.start();
    while (window.scriptThread()->IsScriptActive() && started.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &window, [&window, &input] {
        char line[16] = {};
        if (::read(STDIN_FILENO, line, sizeof line - 1) <= 0 || qstrncmp(line, "quit", 4) == 0) {
            input.setEnabled(false);
            window.form().actionQuit->trigger();
        }
    });
    // From inside the event loop, where the signals are handled.
    QTimer::singleShot(0, [] {
        std::printf("ready\n");
        std::fflush(stdout);
    });
    return runUntilClosed(window);
}

// Whether the process catches the signal: its handler is installed.
bool catchesSignal(qint64 pid, int number)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (number - 1)) & 1;
    }
    return false;
}

} // namespace

class TestWindowLifetime : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void closingEndsTheProcess_data();
    void closingEndsTheProcess();
    void programClosesOnSignals_data();
    void programClosesOnSignals();
    void settingsSurviveAKill();

private:
    QString configFile() const { return home->filePath(QStringLiteral("config/Kestrowe/Orvelle.conf")); }
    QString copyFolder() const { return home->filePath(QStringLiteral("data/Kestrowe/Orvelle/recovery")); }
    QProcessEnvironment childEnvironment() const;

    std::unique_ptr<QTemporaryDir> home;
};

void TestWindowLifetime::init()
{
    // The folders of each row are its own; this process shares them, for the window
    // that is started next.
    home = std::make_unique<QTemporaryDir>();
    qputenv("XDG_DATA_HOME", home->filePath(QStringLiteral("data")).toLocal8Bit());
}

QProcessEnvironment TestWindowLifetime::childEnvironment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home->filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home->filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home->path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return environment;
}

// Each row: the unsaved script the window runs (none: it is idle), how the window is
// closed (a signal, or "quit": Quit, the loss of the text confirmed), and whether the
// text is then kept for the next start.
void TestWindowLifetime::closingEndsTheProcess_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("signal"); // 0: Quit
    QTest::addColumn<bool>("keepsText");

    const QString loop = QStringLiteral("while true do end");
    QTest::newRow("SIGTERM, idle") << QString() << SIGTERM << true;
    QTest::newRow("SIGTERM, a Lua loop") << loop << SIGTERM << true;
    QTest::newRow("SIGTERM, a backtracking pattern search") << BacktrackingSearch << SIGTERM << true;
    QTest::newRow("SIGTERM, a looping finalizer") << finalizer(loop) << SIGTERM << true;
    QTest::newRow("SIGINT, a backtracking pattern search") << BacktrackingSearch << SIGINT << true;
    QTest::newRow("SIGHUP, a Lua loop") << loop << SIGHUP << true;
    QTest::newRow("Quit, a backtracking pattern search") << BacktrackingSearch << 0 << false;
    QTest::newRow("Quit, a looping finalizer") << finalizer(loop) << 0 << false;
}

void TestWindowLifetime::closingEndsTheProcess()
{
    QFETCH(QString, script);
    QFETCH(int, signal);
    QFETCH(bool, keepsText);
    const QString scriptPath = home->filePath(QStringLiteral("work.lua"));
    QFile saved(scriptPath);
    QVERIFY(saved.open(QIODevice::WriteOnly));
    saved.write(SavedVersion.toLatin1());
    saved.close();
    // A window with no script still holds unsaved text.
    const QString text = script.isEmpty() ? QStringLiteral("x = 1") : script;

    QProcess child;
    child.setProcessEnvironment(childEnvironment());
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), scriptPath, text,
                                                          script.isEmpty() ? QStringLiteral("idle") : QStringLiteral("run")});
    QVERIFY(child.waitForStarted());
    QVERIFY(child.waitForReadyRead(ScaledMs(30000)));
    QCOMPARE(child.readAllStandardOutput(), QByteArray("ready\n"));
    QElapsedTimer closing;
    closing.start();
    if (signal != 0)
        ::kill(pid_t(child.processId()), signal);
    else
        child.write("quit\n");
    const bool ended = child.waitForFinished(ScaledMs(20000));
    if (!ended)
        child.kill();
    QVERIFY(ended);
    QVERIFY2(closing.elapsed() <= ScaledMs(6000), qPrintable(QString::number(closing.elapsed())));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);

    QSettings store(configFile(), QSettings::IniFormat);
    const WindowSettings stored = readWindowSettings(store);
    QVERIFY(stored.size.has_value());
    QCOMPARE(*stored.size, WindowSize);
    QCOMPARE(stored.luaFile, scriptPath);

    const QList<RecoveryFile::Orphan> orphans = RecoveryFile::orphans(copyFolder());
    if (!keepsText) {
        QCOMPARE(orphans.size(), 0);
        QCOMPARE(QDir(copyFolder()).entryList({QStringLiteral("recovery-*")}, QDir::Files), QStringList());
        return;
    }
    QCOMPARE(orphans.size(), 1);
    QCOMPARE(orphans.first().contents.text, text.toLatin1());
    QCOMPARE(orphans.first().contents.originalPath, scriptPath);
    // The next start offers it.
    ScriptedDialogs user;
    user.messageAnswers << QMessageBox::Yes;
    WindowMain next;
    next.setUserDialogs(user.dialogs());
    next.offerRecovery();
    QCOMPARE(user.messages.size(), 1);
    QCOMPARE(user.messages.first().title, QStringLiteral("Recover unsaved script"));
    QCOMPARE(next.form().scintilla->text(), text);
    QCOMPARE(next.currentFilePath(), scriptPath);
}

// The program itself, as a logout, kill or Ctrl+C ends it: closed, its settings
// stored, with status 0.
void TestWindowLifetime::programClosesOnSignals_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << SIGTERM;
    QTest::newRow("SIGINT") << SIGINT;
    QTest::newRow("SIGHUP") << SIGHUP;
}

void TestWindowLifetime::programClosesOnSignals()
{
    QFETCH(int, signal);
    QProcess program;
    program.setProcessEnvironment(childEnvironment());
    program.start(QStringLiteral(ORVELLE), QStringList());
    QVERIFY(program.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(catchesSignal(program.processId(), signal), ScaledMs(30000));
    ::kill(pid_t(program.processId()), signal);
    const bool ended = program.waitForFinished(ScaledMs(10000));
    if (!ended)
        program.kill();
    QVERIFY(ended);
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QSettings store(configFile(), QSettings::IniFormat);
    QVERIFY(readWindowSettings(store).size.has_value());
}

// Killed at once, the program leaves the settings of its session: opening a script
// (here from the command line) reaches the store within the write interval.
void TestWindowLifetime::settingsSurviveAKill()
{
    const QString script = home->filePath(QStringLiteral("kept.lua"));
    QFile file(script);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("print(1)\n");
    file.close();
    QProcess program;
    program.setProcessEnvironment(childEnvironment());
    program.start(QStringLiteral(ORVELLE), {script});
    QVERIFY(program.waitForStarted());
    // Its settings are restored and the script opened once it handles signals.
    QTRY_VERIFY_WITH_TIMEOUT(catchesSignal(program.processId(), SIGTERM), ScaledMs(30000));
    const auto stored = [this] {
        QSettings store(configFile(), QSettings::IniFormat);
        return readWindowSettings(store);
    };
    QTRY_COMPARE_WITH_TIMEOUT(stored().recentFiles, QStringList{script},
                              ScaledMs(SettingsWriter::IntervalMilliseconds + 3000));
    ::kill(pid_t(program.processId()), SIGKILL);
    QVERIFY(program.waitForFinished(ScaledMs(10000)));
    QCOMPARE(program.exitStatus(), QProcess::CrashExit);
    QSettings store(configFile(), QSettings::IniFormat);
    QCOMPARE(store.status(), QSettings::NoError);
    const WindowSettings kept = readWindowSettings(store);
    QCOMPARE(kept.luaFile, script);
    QCOMPARE(kept.recentFiles, QStringList{script});
    QVERIFY(kept.size.has_value());
}

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    registerApplicationNames();
    if (argc == 5 && qstrcmp(argv[1], "--child") == 0)
        return runChildWindow(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                              qstrcmp(argv[4], "run") == 0);
    TestWindowLifetime test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_windowlifetime.moc"

/*
 * Tests the window program's command line in two ways: WindowOptions::Parse on argument lists,
 * with windows started from the parsed file the way the entry point starts them, and the built
 * program run as a child process whose standard output, standard error and exit code are compared
 * byte for byte. Settings are kept in a temporary folder for the whole run. init writes lastFile
 * and records it as the current and the recent file, so every window starts as if after a session
 * that left it open; cleanup then removes the store and the folder. Dialogs come from
 * ScriptedDialogs, which records each message and answers file questions from a queue, and the
 * child's environment is edited so that starts without a display can be tested.
 */
#include "menutexts.h"
#include "myscintilla.h"
#include "scripteddialogs.h"
#include "timescale.h"
#include "windowmain.h"
#include "windowoptions.h"
#include "windowsettings.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Printed to standard output for help, and after every error message on standard error.
const QByteArray Usage("usage: orvelle [FILE]\n");
// Follows each display error, which ends without a newline of its own, so this text begins with ";
// ".
const QByteArray HowToStart("; start it in a desktop session, or under a virtual display: xvfb-run -a orvelle\n");

void writeBytes(const QString &path, const QByteArray &bytes)
{
    // QVERIFY on failure returns from this helper only; the test is marked as failed, but the
    // caller carries on.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

// "NAME=value" sets a variable, a bare "NAME" removes it.
QProcessEnvironment editedEnvironment(const QStringList &edits)
{
    // Starts from the test's own environment, so every variable that is not edited reaches the
    // child unchanged.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &edit : edits) {
        // The text is split at the first "=", so "DISPLAY=:65530" sets DISPLAY to ":65530", and a
        // value may itself contain "=".
        const int equals = edit.indexOf(QLatin1Char('='));
        if (equals < 0)
            environment.remove(edit);
        else
            environment.insert(edit.left(equals), edit.mid(equals + 1));
    }
    return environment;
}

// As bare names, these remove all three variables, leaving the toolkit with no display and no
// platform named.
const QStringList NoDisplay{"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};

struct Finished
{
    QByteArray out;
    QByteArray err;
    // Stays -1, with both outputs empty, when the child timed out or did not exit normally; since
    // no row expects -1, such a run fails the comparisons.
    int exitCode = -1;
};

Finished runOrvelle(const QStringList &arguments, const QStringList &environmentEdits)
{
    // Without one of its own the toolkit warns that it has none.
    const QTemporaryDir runtimeDir;
    QProcess orvelle;
    // The runtime folder is inserted first, so a later edit of the same variable would replace it.
    orvelle.setProcessEnvironment(editedEnvironment(QStringList{"XDG_RUNTIME_DIR=" + runtimeDir.path()} + environmentEdits));
    orvelle.start(QStringLiteral(ORVELLE), arguments);
    // Waits up to ten seconds, scaled by ScaledMs; if the child has not finished by then, it is
    // killed and waited for, and an empty result is returned.
    if (!orvelle.waitForFinished(ScaledMs(10000))) {
        orvelle.kill();
        orvelle.waitForFinished();
        return {};
    }
    if (orvelle.exitStatus() != QProcess::NormalExit)
        return {};
    return {orvelle.readAllStandardOutput(), orvelle.readAllStandardError(), orvelle.exitCode()};
}

} // namespace

// `orvelle FILE`, the options of the window program, and a start without a display.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void parse_data();
    void parse();
    void givenFileOpensInsteadOfTheLastOne();
    void givenFileOpensWhenTheStoreCanNotBeRead();
    void givenFileThatCannotBeRead_data();
    void givenFileThatCannotBeRead();
    void program_data();
    void program();
    void toolkitMessagesOfAStartThatWorksAreKept();

private:
    // The window as the entry point makes it for a command line.
    std::unique_ptr<WindowMain> startWindow(const QStringList &arguments);

    // Holds the settings store for the whole run; it is created along with the test object.
    QTemporaryDir configDir;
    // Replaced in init, so the files and folders one test creates are gone before the next test
    // starts.
    std::unique_ptr<QTemporaryDir> dir;
    QString lastFile;
    // Reset in init, so every test starts with no recorded messages and no queued answers.
    ScriptedDialogs user;
};

void TestCommandLine::initTestCase()
{
    // Points the user-scope native settings at configDir, so the user's real settings are neither
    // read nor written.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, configDir.path());
}

// Every window starts after a run that left lastFile open.
void TestCommandLine::init()
{
    dir = std::make_unique<QTemporaryDir>();
    user = ScriptedDialogs();
    lastFile = dir->filePath("last.lua");
    writeBytes(lastFile, "print('last')\n");
    const std::unique_ptr<QSettings> store = openSettingsStore();
    // Drops whatever earlier tests left in the store, before the last session's file is recorded.
    store->clear();
    store->setValue("CurrentFile/LuaFile", lastFile);
    store->setValue("RecentFiles/RecentFile0", lastFile);
}

void TestCommandLine::cleanup()
{
    // One test replaces the store file with a folder, so both a file and a folder at that path are
    // removed here.
    const QString storeFile = openSettingsStore()->fileName();
    QFile::remove(storeFile);
    QDir(storeFile).removeRecursively();
    dir.reset();
}

std::unique_ptr<WindowMain> TestCommandLine::startWindow(const QStringList &arguments)
{
    QList<QByteArray> bytes;
    // encodeName produces the bytes the system would pass in argv for that name.
    for (const QString &argument : arguments)
        bytes << QFile::encodeName(argument);
    const WindowOptions options = WindowOptions::Parse(bytes);
    // A parse error gives a null window, which callers check with QVERIFY(window).
    if (!options.error.isEmpty())
        return nullptr;
    auto window = std::make_unique<WindowMain>();
    // Dialogs are set before show and restoreSettings, so any message raised while settings are
    // restored is recorded.
    window->setUserDialogs(user.dialogs());
    window->show();
    window->restoreSettings(options.file);
    return window;
}

void TestCommandLine::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("error");
    QTest::newRow("nothing") << QStringList{} << QString() << QByteArray();
    QTest::newRow("absolute file") << QStringList{"/scripts/a.lua"} << "/scripts/a.lua" << QByteArray();
    // A relative name is made absolute against the working directory at the time of parsing.
    QTest::newRow("relative file") << QStringList{"scripts/a.lua"} << QDir::current().absoluteFilePath("scripts/a.lua")
                                   << QByteArray();
    QTest::newRow("unknown long option") << QStringList{"--foo"} << QString() << QByteArray("unknown option --foo");
    // Parsing stops at the first unknown option, even when a file comes before or after it.
    QTest::newRow("unknown option before a file") << QStringList{"-x", "a.lua"} << QString() << QByteArray("unknown option -x");
    QTest::newRow("unknown option after a file") << QStringList{"a.lua", "--timeout"} << QString()
                                                 << QByteArray("unknown option --timeout");
    QTest::newRow("two files") << QStringList{"a.lua", "b.lua"} << QString() << QByteArray("only one script may be given");
    QTest::newRow("empty file name") << QStringList{""} << QString() << QByteArray("the file name is empty");
}

void TestCommandLine::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    QFETCH(QByteArray, error);
    QList<QByteArray> bytes;
    // Bytes in the local encoding, as a shell would hand them over.
    for (const QString &argument : arguments)
        bytes << argument.toLocal8Bit();
    const WindowOptions options = WindowOptions::Parse(bytes);
    QCOMPARE(options.error, error);
    // The file is compared only when no error is expected.
    if (error.isEmpty())
        QCOMPARE(options.file, file);
}

void TestCommandLine::givenFileOpensInsteadOfTheLastOne()
{
    const QString given = dir->filePath("given file.lua");
    // A space in the name and a CRLF line end are both used, to test the name handling and the
    // reading of the text.
    writeBytes(given, "print('given')\r\n");
    // Relative to the working directory, as a shell passes it.
    const QString previousDirectory = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir->path()));
    const auto window = startWindow({"given file.lua"});
    QVERIFY(QDir::setCurrent(previousDirectory));

    QVERIFY(window);
    // The loaded text has "\r\n" turned into "\n", and the editor counts as unmodified.
    QCOMPARE(window->form().scintilla->text(), QStringLiteral("print('given')\n"));
    QCOMPARE(window->currentFilePath(), given);
    QCOMPARE(window->windowTitle(), QStringLiteral("Orvelle   ") + given);
    QVERIFY(!window->form().scintilla->isModified());
    // The given file goes to the top of the recent files, ahead of the last one.
    QCOMPARE(menuTexts(window->form().menuRecent_files), (QStringList{given, lastFile}));
    QVERIFY(user.messages.isEmpty());
    // Closing stores the given file as the current file, for the next start.
    QVERIFY(window->close());
    QCOMPARE(openSettingsStore()->value("CurrentFile/LuaFile").toString(), given);
}

// A store the window can not read leaves it with its defaults, not without the file.
void TestCommandLine::givenFileOpensWhenTheStoreCanNotBeRead()
{
    const QString storeFile = openSettingsStore()->fileName();
    QVERIFY(QFile::remove(storeFile));
    // Unlike permissions, this binds the superuser too.
    QVERIFY(QDir().mkpath(storeFile));
    const QString given = dir->filePath("given.lua");
    writeBytes(given, "print('given')\n");
    {
        const auto window = startWindow({given});
        QVERIFY(window);
        // Exactly one message, and it names the store's path.
        QCOMPARE(user.messages.size(), 1);
        QVERIFY2(user.messages.first().text.contains(storeFile), qPrintable(user.messages.first().text));
        QCOMPARE(window->form().scintilla->text(), QStringLiteral("print('given')\n"));
        QCOMPARE(window->currentFilePath(), given);
        // Only the given file is listed, since the stored recent files could not be read.
        QCOMPARE(menuTexts(window->form().menuRecent_files), QStringList{given});
    }
}

void TestCommandLine::givenFileThatCannotBeRead_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("missing") << "missing.lua";
    QTest::newRow("directory") << "folder";
}

// The same report as Load gives, and a window that goes on working.
void TestCommandLine::givenFileThatCannotBeRead()
{
    QFETCH(QString, name);
    // The folder is made in every row; the "missing" row simply does not use it.
    QVERIFY(QDir(dir->path()).mkdir("folder"));
    const QString given = dir->filePath(name);
    const auto window = startWindow({given});

    QVERIFY(window);
    // After the failure the window is empty and untitled, and the recent files keep lastFile
    // without gaining the name that failed.
    QCOMPARE(user.messages.size(), 1);
    QCOMPARE(window->form().scintilla->text(), QString());
    QCOMPARE(window->currentFilePath(), QString());
    QCOMPARE(window->windowTitle(), QStringLiteral("Orvelle"));
    QCOMPARE(menuTexts(window->form().menuRecent_files), QStringList{lastFile});

    // Queued as the name the Load dialog will return.
    user.fileAnswers << given;
    window->form().actionLoad->trigger();
    // Loading the same path by hand must give a message identical in icon, title and text to the
    // one raised at start.
    QCOMPARE(user.messages.size(), 2);
    QCOMPARE(user.messages.first().icon, user.messages.last().icon);
    QCOMPARE(user.messages.first().title, user.messages.last().title);
    QCOMPARE(user.messages.first().text, user.messages.last().text);
    QVERIFY(user.messages.first().text.contains(given));

    // Loading lastFile afterwards works and Run is enabled, so the failed start left the window
    // usable.
    user.fileAnswers << lastFile;
    window->form().actionLoad->trigger();
    QCOMPARE(window->form().scintilla->text(), QStringLiteral("print('last')\n"));
    QVERIFY(window->form().actionRun->isEnabled());
}

void TestCommandLine::program_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");
    QTest::addColumn<int>("exitCode");

    QTest::newRow("help") << QStringList{"--help"} << QStringList{} << Usage << QByteArray() << 0;
    // -h after a file, and with no display, still prints the usage and exits 0: the options are
    // handled before any display is needed.
    QTest::newRow("help, short, after a file, without a display") << QStringList{"a.lua", "-h"} << NoDisplay
                                                                  << Usage << QByteArray() << 0;
    // Option errors go to standard error as "orvelle: " plus the reason, then the usage, with exit
    // code 2.
    QTest::newRow("unknown option") << QStringList{"--foo"} << QStringList{} << QByteArray()
                                    << "orvelle: unknown option --foo\n" + Usage << 2;
    QTest::newRow("two files") << QStringList{"a.lua", "b.lua"} << QStringList{} << QByteArray()
                               << "orvelle: only one script may be given\n" + Usage << 2;
    // -style Fusion is taken by the toolkit, so -x is the only option left for the program to
    // report.
    QTest::newRow("toolkit options are the toolkit's") << QStringList{"-style", "Fusion", "-x"} << QStringList{}
                                                       << QByteArray() << "orvelle: unknown option -x\n" + Usage << 2;
    // A start that fails for want of a display exits with 1 and adds HowToStart.
    QTest::newRow("no display") << QStringList{} << NoDisplay << QByteArray() << "orvelle: no display found" + HowToStart << 1;
    QTest::newRow("no display, with a file") << QStringList{"a.lua"} << NoDisplay << QByteArray()
                                             << "orvelle: no display found" + HowToStart << 1;
    QTest::newRow("display that can not be reached") << QStringList{} << (NoDisplay + QStringList{"DISPLAY=:65530"})
                                                     << QByteArray() << "orvelle: can not open the display \":65530\"" + HowToStart
                                                     << 1;
    QTest::newRow("platform that does not exist") << QStringList{} << (NoDisplay + QStringList{"QT_QPA_PLATFORM=nosuch"})
                                                  << QByteArray()
                                                  << "orvelle: the platform \"nosuch\" named by QT_QPA_PLATFORM could not start" + HowToStart
                                                  << 1;
}

// The built program, none of whose rows gets as far as showing the window.
void TestCommandLine::program()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, environment);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    QFETCH(int, exitCode);
    const Finished finished = runOrvelle(arguments, environment);
    // Standard error is compared first, so a failing run shows its message.
    QCOMPARE(finished.err, err);
    QCOMPARE(finished.out, out);
    QCOMPARE(finished.exitCode, exitCode);
}

// The toolkit's messages are held back while it starts, in case it can not: a start
// that works passes them on, before anything of the program's own.
void TestCommandLine::toolkitMessagesOfAStartThatWorksAreKept()
{
    // QT_DEBUG_PLUGINS makes the toolkit write its plugin loading lines to standard error while it
    // starts.
    const QStringList debugPlugins{"QT_DEBUG_PLUGINS=1"};
    const Finished started = runOrvelle({"--foo"}, debugPlugins);
    QCOMPARE(started.exitCode, 2);
    const int toolkit = started.err.indexOf("QFactoryLoader::QFactoryLoader() checking directory path");
    // The program's message must follow the toolkit's lines, and begin on a line of its own.
    const int ours = started.err.indexOf("\norvelle: unknown option --foo\n" + Usage);
    QVERIFY2(toolkit >= 0 && ours > toolkit, started.err.left(300).constData());

    // When the start fails, the toolkit lines that were held back are dropped, leaving only the
    // program's own error.
    const Finished failed = runOrvelle({}, NoDisplay + debugPlugins);
    QCOMPARE(failed.err, "orvelle: no display found" + HowToStart);
    QCOMPARE(failed.exitCode, 1);
}

QTEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"

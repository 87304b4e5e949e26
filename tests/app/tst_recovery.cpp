/*
 * Tests the recovery copies that the main window keeps of unsaved text, as recovery-*.lua files in
 * RecoveryFile::defaultFolder. The tests check that a copy appears some time after typing, goes
 * away when the text is saved, dropped or the window is closed normally, and stays after
 * closeWithoutAsking or a SIGKILL. offerRecovery offers a copy only once its window is gone. main
 * gives the run a private XDG_DATA_HOME and sets a marker variable, so a child started with
 * --unsaved-window, which runs runUnsavedWindow and is the process killed in the crash test, uses
 * the same folder. init wipes that folder before each test.
 */
#include "filecontents.h"
#include "myscintilla.h"
#include "recoveryfile.h"
#include "scripteddialogs.h"
#include "timescale.h"
#include "windowmain.h"
#include "windowsettings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include <csignal>

namespace {

// Latin-1 bytes beyond ASCII, a tab, a NUL-free line end: what the editor holds.
const QByteArray UnsavedText("-- caf\xe9 \xb5s\nlocal t = {1,\t2}\nprint(t[1])\n");

QStringList copiesIn(const QString &folder)
{
    // Returns bare file names, not paths; callers join them with the folder.
    return QDir(folder).entryList({QStringLiteral("recovery-*.lua")}, QDir::Files);
}

// The permission bits of a file or folder.
mode_t modeOf(const QString &path)
{
    struct stat status = {};
    // A failed stat returns mode_t(-1), which equals neither 0700 nor 0600, so the permission
    // checks fail.
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return mode_t(-1);
    // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
    // file-type bits.
    return status.st_mode & 07777;
}

// The child's part of the crash test: a window whose script has unsaved changes and
// whose copy is on disk, then "ready" on stdout, then nothing until it is killed.
int runUnsavedWindow(const QString &scriptPath)
{
    WindowMain window;
    window.show();
    // Exit code 3 means the script could not be loaded; "ready" is then never printed, and the
    // parent's wait for output fails.
    if (!window.loadFile(scriptPath))
        return 3;
    window.form().scintilla->setText(QString::fromLatin1(UnsavedText));
    window.form().scintilla->setModified(true);
    QElapsedTimer waited;
    waited.start();
    // Polls for up to 20 scaled seconds. "ready" is printed even if no copy appeared, and the
    // parent's later count of copies catches that.
    while (copiesIn(RecoveryFile::defaultFolder()).isEmpty() && waited.elapsed() < ScaledMs(20000))
        QTest::qWait(50);
    std::printf("ready\n");
    // Stdout to a pipe is buffered, so without the flush the parent could wait for "ready" until
    // its timeout.
    std::fflush(stdout);
    // Keeps the window alive in its event loop until the parent kills the process.
    return QApplication::exec();
}

} // namespace

class TestRecovery : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void copyFollowsTheUnsavedText_data();
    void copyFollowsTheUnsavedText();
    void copyIsWrittenWhileTypingGoesOn();
    void copyOfALivingWindowIsNotOffered();
    void copyOfAKilledWindowIsOffered_data();
    void copyOfAKilledWindowIsOffered();
    void foreignFilesAreNoCopies();
    void copiesAreTheUsersAlone_data();
    void copiesAreTheUsersAlone();
    void closingWithoutAskingKeepsTheText_data();
    void closingWithoutAskingKeepsTheText();
    void copiesOfOneProcessIdNeverMeet();
};

void TestRecovery::init()
{
    QDir(RecoveryFile::defaultFolder()).removeRecursively();
}

// Each row: how the unsaved text stops being unsaved; the copy goes with it.
void TestRecovery::copyFollowsTheUnsavedText_data()
{
    QTest::addColumn<QString>("ending");
    QTest::newRow("saved") << "save";
    QTest::newRow("dropped by New") << "new";
    QTest::newRow("window closed") << "close";
    QTest::newRow("window gone") << "destroy";
}

void TestRecovery::copyFollowsTheUnsavedText()
{
    QFETCH(QString, ending);
    QTemporaryDir dir;
    ScriptedDialogs user;
    auto window = std::make_unique<WindowMain>();
    window->setUserDialogs(user.dialogs());
    window->show();
    const QString folder = RecoveryFile::defaultFolder();
    QTest::keyClicks(window->form().scintilla, QStringLiteral("x = 1"));
    QVERIFY(copiesIn(folder).isEmpty());
    // A copy is expected within QuietMs plus scaled slack after the last keystroke.
    QTRY_COMPARE_WITH_TIMEOUT(copiesIn(folder).size(), 1, ScaledMs(RecoveryFile::QuietMs + 5000));
    QFile copy(QDir(folder).filePath(copiesIn(folder).first()));
    QVERIFY(copy.open(QIODevice::ReadOnly));
    RecoveryFile::Contents contents;
    QVERIFY(RecoveryFile::decode(copy.readAll(), contents));
    QCOMPARE(contents.text, QByteArray("x = 1"));
    // The text was never saved, so the copy names no original file.
    QCOMPARE(contents.originalPath, QString());

    if (ending == "save") {
        window->saveFile(dir.filePath(QStringLiteral("saved.lua")));
    } else if (ending == "new") {
        // Queues Yes for the question about unsaved text that New raises; the copy must vanish
        // once the text is dropped.
        user.messageAnswers << QMessageBox::Yes;
        window->form().actionNew->trigger();
    } else if (ending == "close") {
        user.messageAnswers << QMessageBox::Yes;
        QVERIFY(window->close());
    } else {
        // Destroys the window without closing it; the copy must go all the same.
        window.reset();
    }
    QCOMPARE(copiesIn(folder), QStringList());
}

// A change every 300 ms never leaves a quiet moment; the copy is written anyway.
void TestRecovery::copyIsWrittenWhileTypingGoesOn()
{
    ScriptedDialogs user;
    WindowMain window;
    window.setUserDialogs(user.dialogs());
    window.show();
    const QString folder = RecoveryFile::defaultFolder();
    QElapsedTimer typing;
    typing.start();
    // Stops as soon as a copy shows up, or after LongestWaitMs plus slack, so the count check
    // below decides the result.
    while (copiesIn(folder).isEmpty() && typing.elapsed() < ScaledMs(RecoveryFile::LongestWaitMs + 5000)) {
        QTest::keyClicks(window.form().scintilla, QStringLiteral("a"));
        QTest::qWait(300);
    }
    QCOMPARE(copiesIn(folder).size(), 1);
}

void TestRecovery::copyOfALivingWindowIsNotOffered()
{
    ScriptedDialogs user;
    WindowMain living;
    living.setUserDialogs(user.dialogs());
    QTest::keyClicks(living.form().scintilla, QStringLiteral("y = 2"));
    QTRY_COMPARE_WITH_TIMEOUT(copiesIn(RecoveryFile::defaultFolder()).size(), 1,
                              ScaledMs(RecoveryFile::QuietMs + 5000));
    // The copy exists, but its window is alive in this process, so it is no orphan and a second
    // window offers nothing.
    QVERIFY(RecoveryFile::orphans(RecoveryFile::defaultFolder()).isEmpty());
    WindowMain starting;
    starting.setUserDialogs(user.dialogs());
    starting.offerRecovery();
    QVERIFY(user.messages.isEmpty());
}

void TestRecovery::copyOfAKilledWindowIsOffered_data()
{
    QTest::addColumn<bool>("restore");
    QTest::newRow("restored") << true;
    QTest::newRow("discarded") << false;
}

// A window killed with SIGKILL runs no code at all; its copy is what is left.
void TestRecovery::copyOfAKilledWindowIsOffered()
{
    QFETCH(bool, restore);
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("work.lua"));
    QFile file(script);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("print('saved version')\n");
    file.close();

    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Runs this same test binary, which main sends to runUnsavedWindow. The child's stderr goes to
    // this process's stderr, while stdout is captured to read "ready".
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--unsaved-window"), script});
    QVERIFY(child.waitForStarted());
    QVERIFY(child.waitForReadyRead(ScaledMs(30000)));
    QCOMPARE(child.readAllStandardOutput(), QByteArray("ready\n"));
    ::kill(pid_t(child.processId()), SIGKILL);
    QVERIFY(child.waitForFinished(ScaledMs(10000)));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    QCOMPARE(copiesIn(RecoveryFile::defaultFolder()).size(), 1);

    ScriptedDialogs user;
    // Queues the one answer the recovery question is expected to take.
    user.messageAnswers << (restore ? QMessageBox::Yes : QMessageBox::Discard);
    WindowMain window;
    window.setUserDialogs(user.dialogs());
    window.offerRecovery();
    QCOMPARE(user.messages.size(), 1);
    const MessageRequest &question = user.messages.first();
    QCOMPARE(question.title, QStringLiteral("Recover unsaved script"));
    QVERIFY2(question.text.contains(script), qPrintable(question.text));
    QCOMPARE(question.buttons, QMessageBox::Yes | QMessageBox::Discard);
    QCOMPARE(question.defaultButton, QMessageBox::Yes);
    QCOMPARE(question.buttonTexts.value(QMessageBox::Yes), QStringLiteral("Restore"));
    if (!restore) {
        // Discard leaves the new window empty and deletes the orphaned copy.
        QCOMPARE(window.form().scintilla->text(), QString());
        QCOMPARE(copiesIn(RecoveryFile::defaultFolder()), QStringList());
        return;
    }
    QCOMPARE(window.form().scintilla->text().toLatin1(), UnsavedText);
    QCOMPARE(window.currentFilePath(), script);
    // The restored text counts as unsaved, so the window stays modified and its title shows it.
    QVERIFY(window.form().scintilla->isModified());
    QVERIFY(window.windowTitle().endsWith(QStringLiteral("(modified)")));
    // The killed window's copy is gone; the text lives on in this window's own.
    QVERIFY(RecoveryFile::orphans(RecoveryFile::defaultFolder()).isEmpty());
    QCOMPARE(copiesIn(RecoveryFile::defaultFolder()).size(), 1);
}

void TestRecovery::foreignFilesAreNoCopies()
{
    RecoveryFile::Contents contents;
    // Empty bytes, a plain script and a header line with no body must all be refused.
    for (const QByteArray &bytes : {QByteArray(), QByteArray("print(1)\n"), QByteArray("ORVELLE-RECOVERY 1\n")})
        QVERIFY2(!RecoveryFile::decode(bytes, contents), bytes.constData());
    // A path containing a space, a newline and a percent sign, and text with an empty line, must
    // survive an encode and decode unchanged.
    const RecoveryFile::Contents original{QStringLiteral("/tmp/a b\n%.lua"), QByteArray("x\n\n")};
    QVERIFY(RecoveryFile::decode(RecoveryFile::encode(original), contents));
    QCOMPARE(contents.originalPath, original.originalPath);
    QCOMPARE(contents.text, original.text);
}

// Each row: whether the folder was there before, open to every user as an older
// version made it.
void TestRecovery::copiesAreTheUsersAlone_data()
{
    QTest::addColumn<bool>("folderExisted");
    QTest::newRow("new folder") << false;
    QTest::newRow("folder open to all") << true;
}

void TestRecovery::copiesAreTheUsersAlone()
{
    QFETCH(bool, folderExisted);
    const QString folder = RecoveryFile::defaultFolder();
    if (folderExisted) {
        QVERIFY(QDir().mkpath(folder));
        // Loosens the folder to 0755 beforehand, so the test shows the window tightening an
        // existing folder too.
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
    }
    ScriptedDialogs user;
    WindowMain window;
    window.setUserDialogs(user.dialogs());
    QTest::keyClicks(window.form().scintilla, QStringLiteral("secret = 1"));
    QTRY_COMPARE_WITH_TIMEOUT(copiesIn(folder).size(), 1, ScaledMs(RecoveryFile::QuietMs + 5000));
    // The folder must end up at 0700 and the copy at 0600, with no access for group or others.
    QCOMPARE(modeOf(folder), mode_t(0700));
    QCOMPARE(modeOf(QDir(folder).filePath(copiesIn(folder).first())), mode_t(0600));
}

// Each row: whether the text is unsaved when the window closes unasked (a logout).
void TestRecovery::closingWithoutAskingKeepsTheText_data()
{
    QTest::addColumn<bool>("unsaved");
    QTest::newRow("unsaved text") << true;
    QTest::newRow("saved text") << false;
}

void TestRecovery::closingWithoutAskingKeepsTheText()
{
    QFETCH(bool, unsaved);
    ScriptedDialogs user;
    WindowMain window;
    window.setUserDialogs(user.dialogs());
    window.show();
    // Closed at once: no copy is on disk yet.
    window.form().scintilla->setText(QStringLiteral("typed = 'just now'"));
    window.form().scintilla->setModified(unsaved);
    // Closing unasked writes a copy at once for unsaved text and asks nothing; saved text leaves
    // no copy.
    window.closeWithoutAsking();
    QVERIFY(!window.isVisible());
    QVERIFY(user.messages.isEmpty());
    const QList<RecoveryFile::Orphan> orphans = RecoveryFile::orphans(RecoveryFile::defaultFolder());
    QCOMPARE(orphans.size(), unsaved ? 1 : 0);
    if (unsaved)
        QCOMPARE(orphans.first().contents.text, QByteArray("typed = 'just now'"));
}

// Windows of another PID namespace (a container, a sandbox) have this process's id
// too. Their orphans, under every name a count of windows would give, stay as they
// are; two windows of this process keep a copy each.
void TestRecovery::copiesOfOneProcessIdNeverMeet()
{
    // More than this program makes windows.
    constexpr int ForeignCopies = 64;
    const QString folder = RecoveryFile::defaultFolder();
    QVERIFY(QDir().mkpath(folder));
    QMap<QString, QByteArray> foreign;
    for (int window = 1; window <= ForeignCopies; ++window) {
        // Writes names recovery-PID-N for N from 1 to 64, using this process's own id, so they
        // clash with any name its windows could pick.
        const QString name = QStringLiteral("recovery-%1-%2.lua").arg(QCoreApplication::applicationPid()).arg(window);
        // The copy holds no original path, and the text marks which foreign file it came from.
        foreign[name] = RecoveryFile::encode({QString(), "foreign = " + QByteArray::number(window)});
        QFile copy(QDir(folder).filePath(name));
        QVERIFY(copy.open(QIODevice::WriteOnly));
        copy.write(foreign[name]);
    }
    ScriptedDialogs user;
    WindowMain first;
    WindowMain second;
    for (WindowMain *window : {&first, &second}) {
        window->setUserDialogs(user.dialogs());
        window->form().scintilla->setText(window == &first ? QStringLiteral("first") : QStringLiteral("second"));
        window->form().scintilla->setModified(true);
        window->closeWithoutAsking();
    }
    for (auto it = foreign.cbegin(); it != foreign.cend(); ++it)
        QCOMPARE(FileContents(QDir(folder).filePath(it.key())), it.value());
    QStringList texts;
    for (const RecoveryFile::Orphan &orphan : RecoveryFile::orphans(folder))
        texts << QString::fromLatin1(orphan.contents.text);
    texts.sort();
    QStringList expected{QStringLiteral("first"), QStringLiteral("second")};
    for (int window = 1; window <= ForeignCopies; ++window)
        expected << QStringLiteral("foreign = %1").arg(window);
    expected.sort();
    // All 66 copies must be orphans: the 64 foreign ones and the two left by the closed windows.
    // Both lists are sorted, so order does not matter.
    QCOMPARE(texts, expected);
}

int main(int argc, char *argv[])
{
    // Copies of other tests' windows, running beside this one, stay out of its folder;
    // the child inherits the variable.
    std::unique_ptr<QTemporaryDir> dataHome;
    // Only the top-level run creates the private data folder; the child sees the marker already
    // set and inherits XDG_DATA_HOME.
    if (qEnvironmentVariableIsEmpty("ORVELLE_RECOVERY_TEST_CHILD")) {
        dataHome = std::make_unique<QTemporaryDir>();
        qputenv("XDG_DATA_HOME", dataHome->path().toLocal8Bit());
        qputenv("ORVELLE_RECOVERY_TEST_CHILD", "1");
    }
    QApplication application(argc, argv);
    registerApplicationNames();
    // The child is recognised by exactly two arguments after the program name, and it runs the
    // unsaved window instead of the tests.
    if (argc == 3 && qstrcmp(argv[1], "--unsaved-window") == 0)
        return runUnsavedWindow(QString::fromLocal8Bit(argv[2]));
    TestRecovery test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_recovery.moc"

/*
 * Exercises the main window's script file handling: loading, saving, Save As, the warning before
 * unsaved text is dropped, and the Recent files menu. Each test gets a fresh temporary folder, a
 * ScriptedDialogs that records every dialog request and answers from queued lists, and a new
 * WindowMain that asks through it. Tests act through the window's menu actions or call loadFile
 * and saveFile directly. They then check the file bytes with FileContents, the recorded requests,
 * the editor state, the window title and the menu entries. initTestCase points user-scope settings
 * at a temporary folder once, so every read and write of settings lands there.
 */
#include "filecontents.h"
#include "fulldisk.h"
#include "luathread.h"
#include "menutexts.h"
#include "myscintilla.h"
#include "qconsolewidget.h"
#include "scripteddialogs.h"
#include "scriptfile.h"
#include "signalcounter.h"
#include "timescale.h"
#include "typetext.h"
#include "windowmain.h"

#include <QAction>
#include <QMenu>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

#include <unistd.h>

namespace {

// The exact text the guard must show; discardGuard compares it for equality, so any change to the
// window's wording has to be made here too.
const QString DiscardQuestion =
    QStringLiteral("Source code was modified but not saved. Do you really want to continue and loose changes?");

// Used inside test functions: a failing QVERIFY or QCOMPARE here returns from this helper only,
// but the running test is still recorded as failed.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

// Permissions mean nothing to the superuser, so a read-only folder cannot make it fail.
bool permissionsApply()
{
    // Zero is the superuser's effective id, so this is false only when the tests run as root.
    return geteuid() != 0;
}

} // namespace

// New, Load, Save, Save As, the unsaved-changes guard and the Recent files menu, with
// the user's answers given by the test.
class TestScriptFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void typedTextIsSavedWhole_data();
    void typedTextIsSavedWhole();
    void runTakesTheFilesBytes_data();
    void runTakesTheFilesBytes();
    void pathWithSpacesAndNonAsciiLetters();
    void unreadableFileReportsPathAndReason_data();
    void unreadableFileReportsPathAndReason();
    void loadAsksForExistingScript();
    void saveOnUntitledAsksForName();
    void saveWritesCurrentFileWithoutAsking();
    void failedSaveKeepsPreviousFile_data();
    void failedSaveKeepsPreviousFile();
    void saveKeepsPermissions();
    void saveInReadOnlyFolderWritesInPlace_data();
    void saveInReadOnlyFolderWritesInPlace();
    void saveThroughLinkWritesItsTarget();
    void discardGuard_data();
    void discardGuard();
    void unmodifiedTextIsDroppedWithoutAsking();
    void recentListKeepsTenNewestFirst();
    void reopeningMovesEntryToTop();
    void recentEntryOfVanishedFileStays();
    void recentEntryShowsAmpersandAsItIs();

private:
    // Resolves a name inside the current test's temporary folder; dir is only set between init and
    // cleanup.
    QString path(const QString &name) const { return dir->filePath(name); }
    QString writeScript(const QString &name, const QByteArray &bytes);
    MyScintilla *editor() const { return window->form().scintilla; }

    // Lives for the whole run and holds the settings files the window writes.
    QTemporaryDir configDir;
    // Held by unique_ptr so that init can build a fresh folder, dialog script and window for every
    // test, and cleanup can tear them down in a chosen order.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ScriptedDialogs> user;
    std::unique_ptr<WindowMain> window;
};

void TestScriptFiles::initTestCase()
{
    // Redirects user-scope settings in the native format, so the window's settings do not reach
    // the real configuration of whoever runs the tests.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, configDir.path());
}

void TestScriptFiles::init()
{
    dir = std::make_unique<QTemporaryDir>();
    user = std::make_unique<ScriptedDialogs>();
    window = std::make_unique<WindowMain>();
    // From here on every question the window asks goes to the scripted dialogs, so user must
    // outlive window.
    window->setUserDialogs(user->dialogs());
}

void TestScriptFiles::cleanup()
{
    // The window goes first because it still holds the dialogs of user.
    window.reset();
    user.reset();
    // A test that failed half-way may have left its folder read-only.
    QFile::setPermissions(path("scripts"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Deleting the folder needs write permission on the scripts subfolder, which the step above
    // gives back.
    dir.reset();
}

// Returns the full path, ready to pass to loadFile or to compare with the current file path.
QString TestScriptFiles::writeScript(const QString &name, const QByteArray &bytes)
{
    const QString file = path(name);
    writeBytes(file, bytes);
    return file;
}

// Typed characters end up in the file, whatever encoding it was read in: an 8-bit
// file that can not hold one becomes UTF-8, and the status bar says so.
void TestScriptFiles::typedTextIsSavedWhole_data()
{
    QTest::addColumn<QByteArray>("fileBytes"); // empty: a new script
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("savedBytes");
    QTest::addColumn<bool>("switchedToUtf8");
    // No file is loaded, so the typed text, including the euro sign and pi, is written as UTF-8
    // from the start and no switch is reported.
    QTest::newRow("new script") << QByteArray() << QStringLiteral("Grüße € π") << QStringLiteral("Grüße € π").toUtf8()
                                << false;
    // The typed u-umlaut fits the 8-bit encoding the file was read in, so it is appended as the
    // single byte 0xFC and the file stays 8-bit.
    QTest::newRow("8-bit file, 8-bit character") << QByteArray("-- caf\xE9\n") << QStringLiteral("ü")
                                                 << QByteArray("-- caf\xE9\n\xFC") << false;
    // The euro sign does not fit, so the whole file is rewritten as UTF-8: the old 0xE9 byte comes
    // out as the two-byte form of the same letter, and the status bar reports the switch.
    QTest::newRow("8-bit file, euro sign") << QByteArray("-- caf\xE9\n") << QStringLiteral("€")
                                           << QStringLiteral("-- café\n€").toUtf8() << true;
    // A file that starts with the UTF-8 byte-order mark keeps it after the save, and the typed
    // letter is added as two bytes.
    QTest::newRow("UTF-8 file keeps its mark") << QByteArray("\xEF\xBB\xBF-- \xCF\x80\n") << QStringLiteral("é")
                                               << QByteArray("\xEF\xBB\xBF-- \xCF\x80\n\xC3\xA9") << false;
}

void TestScriptFiles::typedTextIsSavedWhole()
{
    QFETCH(QByteArray, fileBytes);
    QFETCH(QString, typed);
    QFETCH(QByteArray, savedBytes);
    QFETCH(bool, switchedToUtf8);
    const QString file = path("typed.lua");
    // An empty fileBytes stands for a new, untitled script; the file then only exists once the
    // save below has written it.
    if (!fileBytes.isEmpty())
        QVERIFY(window->loadFile(writeScript("typed.lua", fileBytes)));
    // Moves the caret to the end of the document so the typed text is appended after the loaded
    // text.
    editor()->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    typeText(editor(), typed);

    // Only the untitled row opens a file dialog. For a loaded file, Save writes to that file's
    // path without asking, as saveWritesCurrentFileWithoutAsking checks.
    user->fileAnswers << file;
    window->form().actionSave->trigger();
    QCOMPARE(FileContents(file), savedBytes);
    const QString status = window->form().statusBar->currentMessage();
    // The message must mention the switch to UTF-8 exactly when the switch happened, and in that
    // case it must also name the file.
    QCOMPARE(status.contains(QStringLiteral("saved as UTF-8")), switchedToUtf8);
    if (switchedToUtf8)
        QVERIFY2(status.contains(file), qPrintable(status));

    // Read back, the text is what was typed, and a second save changes no byte.
    window->form().actionNew->trigger();
    QVERIFY(window->loadFile(file));
    QVERIFY(editor()->text().endsWith(typed));
    // Saves with no dialog; the bytes must match the first save, so the encoding found on load is
    // the one the save uses again.
    window->saveFile(file);
    QCOMPARE(FileContents(file), savedBytes);
}

// The interpreter gets the file's bytes: a string constant is as long in the script
// as in the file.
void TestScriptFiles::runTakesTheFilesBytes_data()
{
    QTest::addColumn<QByteArray>("fileBytes");
    QTest::addColumn<QString>("printed");
    // The length operator of the script language counts bytes, so the one-byte 8-bit letter gives
    // 1. The leading newline in the expected output stops the match from landing inside a longer
    // number.
    QTest::newRow("8-bit") << QByteArray("print(#'\xE9')\n") << QStringLiteral("\n1\n");
    // The same letter in UTF-8 takes two bytes; it is printed after a tab, and the console shows
    // it as the letter.
    QTest::newRow("UTF-8") << QByteArray("print(#'\xC3\xA9', '\xC3\xA9')\n") << QStringLiteral("\n2\té\n");
    // The byte-order mark does not reach the string: the two-byte letter alone gives 2.
    QTest::newRow("UTF-8 with byte-order mark") << QByteArray("\xEF\xBB\xBFprint(#'\xCF\x80')\n")
                                                << QStringLiteral("\n2\n");
}

void TestScriptFiles::runTakesTheFilesBytes()
{
    QFETCH(QByteArray, fileBytes);
    QFETCH(QString, printed);
    QVERIFY(window->loadFile(writeScript("run.lua", fileBytes)));
    // Counting starts before Run is triggered, so a stop signal that comes quickly is not missed.
    const SignalCounter stopped(window->scriptThread(), &LuaThread::LuaStopped);
    window->form().actionRun->trigger();
    // Waits up to the scaled timeout for the script thread to report that it stopped.
    QTRY_COMPARE_WITH_TIMEOUT(stopped.count(), 1, TryTimeoutMs());
    const QString console = window->form().console->toPlainText();
    QVERIFY2(console.contains(printed), qPrintable(console));
}

void TestScriptFiles::pathWithSpacesAndNonAsciiLetters()
{
    // The folder name has spaces and an accented letter, and the file name has non-ASCII letters,
    // so the path has to survive both the dialog answer and the file system.
    QVERIFY(QDir(dir->path()).mkpath(QStringLiteral("Mes scripts à jour")));
    const QString file = path(QStringLiteral("Mes scripts à jour/größe ñ.lua"));
    editor()->setText(QStringLiteral("print('ä')\n"));
    user->fileAnswers << file;
    window->form().actionSave->trigger();
    // The a-umlaut is saved as its two UTF-8 bytes.
    QCOMPARE(FileContents(file), QByteArray("print('\xc3\xa4')\n"));
    // The title is the program's name, three spaces, then the full path.
    QCOMPARE(window->windowTitle(), QStringLiteral("Orvelle   ") + file);

    window->form().actionNew->trigger();
    QVERIFY(window->loadFile(file));
    QCOMPARE(editor()->text(), QStringLiteral("print('ä')\n"));
    // Saving under a new name puts that path into the Recent files menu; loading the same path
    // again does not add a second entry.
    QCOMPARE(menuTexts(window->form().menuRecent_files), QStringList{file});
}

void TestScriptFiles::unreadableFileReportsPathAndReason_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");
    // The reason is the system's text for the error, which the message box appends after the path.
    QTest::newRow("missing") << "gone.lua" << "No such file or directory";
    QTest::newRow("directory") << "folder.lua" << "directory";
}

void TestScriptFiles::unreadableFileReportsPathAndReason()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);
    // folder.lua is created for both rows; only the directory row tries to load it.
    QVERIFY(QDir(dir->path()).mkdir("folder.lua"));
    const QString previous = writeScript("previous.lua", "kept = true\n");
    QVERIFY(window->loadFile(previous));
    const QString file = path(name);

    // A failed load returns false and shows one Critical box with an Ok button. It leaves the
    // editor, the current path, the recent list and the title exactly as the previous load left
    // them.
    QVERIFY(!window->loadFile(file));
    QCOMPARE(user->messages.size(), 1);
    const MessageRequest &box = user->messages.first();
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.title, QStringLiteral("ERROR"));
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY2(box.text.startsWith("can not open file " + file + ": "), qPrintable(box.text));
    QVERIFY2(box.text.contains(reason), qPrintable(box.text));
    QCOMPARE(editor()->text(), QStringLiteral("kept = true\n"));
    QCOMPARE(window->currentFilePath(), previous);
    // The path that failed to load is not added to the recent list.
    QCOMPARE(window->recentFilePaths(), QStringList{previous});
    QCOMPARE(window->windowTitle(), QStringLiteral("Orvelle   ") + previous);
}

void TestScriptFiles::loadAsksForExistingScript()
{
    const QString first = writeScript("first.lua", "one\n");
    const QString second = writeScript("second.lua", "two\n");
    QVERIFY(window->loadFile(first));
    // Queued before the action, because the Load action asks for a file as soon as it is
    // triggered.
    user->fileAnswers << second;

    window->form().actionLoad->trigger();
    QCOMPARE(user->fileRequests.size(), 1);
    const FileDialogRequest &asked = user->fileRequests.first();
    QCOMPARE(asked.caption, QStringLiteral("Load file"));
    QCOMPARE(asked.purpose, FileDialogRequest::Open);
    QCOMPARE(asked.filter, QStringLiteral("Lua script (*.lua)"));
    QCOMPARE(asked.defaultSuffix, QStringLiteral("lua"));
    // The dialog starts at the file that is currently loaded.
    QCOMPARE(asked.startPath, first);
    QCOMPARE(editor()->text(), QStringLiteral("two\n"));
    QCOMPARE(window->currentFilePath(), second);

    // No answer is left in the queue, so the dialog counts as cancelled.
    window->form().actionLoad->trigger(); // cancelled
    QCOMPARE(editor()->text(), QStringLiteral("two\n"));
    QCOMPARE(window->currentFilePath(), second);
}

void TestScriptFiles::saveOnUntitledAsksForName()
{
    // Typing through key events marks the editor as modified, just as a user's typing would.
    QTest::keyClicks(editor(), "x = 1");
    QVERIFY(editor()->isModified());

    // No answer is queued: the save dialog counts as cancelled, nothing is written, and the text
    // stays modified.
    window->form().actionSave->trigger(); // cancelled
    QCOMPARE(user->fileRequests.size(), 1);
    const FileDialogRequest asked = user->fileRequests.first();
    QCOMPARE(asked.caption, QStringLiteral("Save file"));
    QCOMPARE(asked.purpose, FileDialogRequest::Save);
    QCOMPARE(asked.filter, QStringLiteral("Lua script (*.lua)"));
    QCOMPARE(asked.defaultSuffix, QStringLiteral("lua"));
    // An untitled script offers no starting path.
    QCOMPARE(asked.startPath, QString());
    QVERIFY(editor()->isModified());
    QCOMPARE(window->currentFilePath(), QString());
    // With no file, the title shows only the name and the modified mark.
    QCOMPARE(window->windowTitle(), QStringLiteral("Orvelle   (modified)"));

    const QString file = path("new.lua");
    user->fileAnswers << file;
    window->form().actionSave->trigger();
    // The file holds exactly what was typed: no newline is added at the end.
    QCOMPARE(FileContents(file), QByteArray("x = 1"));
    QVERIFY(!editor()->isModified());
    QCOMPARE(window->windowTitle(), QStringLiteral("Orvelle   ") + file);
    QCOMPARE(menuTexts(window->form().menuRecent_files), QStringList{file});
}

void TestScriptFiles::saveWritesCurrentFileWithoutAsking()
{
    const QString file = writeScript("a.lua", "old\n");
    QVERIFY(window->loadFile(file));
    editor()->setText("new\n");
    window->form().actionSave->trigger();
    // A file that is already named is saved without any dialog.
    QVERIFY(user->fileRequests.isEmpty());
    QCOMPARE(FileContents(file), QByteArray("new\n"));
    QVERIFY(!editor()->isModified());
}

void TestScriptFiles::failedSaveKeepsPreviousFile_data()
{
    QTest::addColumn<QString>("cause");
    QTest::newRow("read-only folder and file") << "folder and file";
    QTest::newRow("read-only file") << "file";
    QTest::newRow("folder is a file") << "not a folder";
    QTest::newRow("vanished folder") << "vanished";
    QTest::newRow("full disk") << "full";
}

void TestScriptFiles::failedSaveKeepsPreviousFile()
{
    QFETCH(QString, cause);
    // The two permission rows would pass for root, because root can write anyway, so they are
    // skipped when the tests run as root.
    if ((cause == "folder and file" || cause == "file") && !permissionsApply())
        QSKIP("permissions do not bind the superuser");
    QVERIFY(QDir(dir->path()).mkdir("scripts"));
    const QString folder = path("scripts");
    QString file = writeScript("scripts/a.lua", "old = 1\n");
    QVERIFY(window->loadFile(file));
    // Created in every row so that the last checks can show this file is untouched. In the "not a
    // folder" row it is used as the parent folder of the target path.
    const QString notAFolder = writeScript("plain", "data");
    if (cause == "folder and file")
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    if (cause == "folder and file" || cause == "file")
        QVERIFY(QFile::setPermissions(file, QFile::ReadOwner));
    else if (cause == "not a folder")
        file = notAFolder + "/a.lua";
    else if (cause == "vanished")
        file = path("gone/a.lua");
    editor()->setText("new = 2\n");
    QVERIFY(editor()->isModified());
    const QString before = window->currentFilePath();

    {
        // The FullDisk object exists only inside this block and only in the "full" row, so
        // whatever it sets up covers this one save.
        std::optional<FullDisk> full;
        if (cause == "full")
            full.emplace();
        window->saveFile(file);
    }
    // Write permission is given back before the checks, so that reading the folder and the later
    // cleanup both work.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(user->messages.size(), 1);
    QCOMPARE(user->messages.first().title, QStringLiteral("ERROR"));
    QCOMPARE(user->messages.first().text, QStringLiteral("can not save file"));
    // The details begin with the path the save was aimed at, which differs from the current file
    // in the "not a folder" and "vanished" rows.
    QVERIFY(user->messages.first().details.startsWith(file));
    QCOMPARE(FileContents(path("scripts/a.lua")), QByteArray("old = 1\n"));
    // Hidden files are listed too, so any leftover file beside a.lua, dot-named or not, would make
    // this fail.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"a.lua"});
    QCOMPARE(FileContents(notAFolder), QByteArray("data"));
    QVERIFY(editor()->isModified());
    QCOMPARE(window->currentFilePath(), before);
    QCOMPARE(window->recentFilePaths(), QStringList{before});
    // After a failed save the text is still modified and the title still says so.
    QCOMPARE(window->windowTitle(), QStringLiteral("Orvelle   ") + before + QStringLiteral("   (modified)"));
}

void TestScriptFiles::saveKeepsPermissions()
{
    const QString file = writeScript("shared.lua", "old\n");
    // The group and other bits, plus the owner execute bit, are set to values a fresh file would
    // not normally get, so keeping them is a real check.
    const QFile::Permissions shared = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup
                                      | QFile::ReadOther | QFile::ExeOwner;
    QVERIFY(QFile::setPermissions(file, shared));
    QVERIFY(window->loadFile(file));
    editor()->setText("new\n");
    window->saveFile(file);
    QCOMPARE(FileContents(file), QByteArray("new\n"));
    // The User flags describe what the current user may do rather than stored mode bits, so they
    // are masked out and only owner, group and other bits are compared.
    QCOMPARE(QFile::permissions(file) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser), shared);
}

void TestScriptFiles::saveInReadOnlyFolderWritesInPlace_data()
{
    QTest::addColumn<QByteArray>("text");
    // The new text is shorter than the file, so a save that writes in place must also cut off the
    // old tail.
    QTest::newRow("shorter than the file") << QByteArray("b = 2\n");
    // The new text is longer than the file, so the file must grow while it stays the same file.
    QTest::newRow("longer than the file") << QByteArray("b = 2\nc = 3\nd = 4\n");
}

void TestScriptFiles::saveInReadOnlyFolderWritesInPlace()
{
    QFETCH(QByteArray, text);
    QVERIFY(QDir(dir->path()).mkdir("scripts"));
    const QString folder = path("scripts");
    const QString file = writeScript("scripts/a.lua", "old = 1 -- longer than the shorter text\n");
    const QFile::Permissions permissions = QFile::permissions(file);
    // Write permission is removed from the folder, so a new file cannot be created beside a.lua;
    // the file itself stays writable.
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    QFile probe(folder + "/probe");
    // If a new file can still be created here, permissions do not bind this user and the test
    // would prove nothing.
    if (probe.open(QIODevice::WriteOnly)) {
        probe.remove();
        QSKIP("the folder takes new files despite its permissions (the superuser runs the test)");
    }
    QVERIFY(window->loadFile(file));
    editor()->setText(QString::fromLatin1(text));

    window->form().actionSave->trigger();
    QCOMPARE(user->messages.size(), 0);
    QCOMPARE(FileContents(file), text);
    // Writing in place keeps the file's permissions exactly as they were.
    QCOMPARE(QFile::permissions(file), permissions);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"a.lua"});
    QVERIFY(!editor()->isModified());
}

void TestScriptFiles::saveThroughLinkWritesItsTarget()
{
    const QString target = writeScript("target.lua", "old\n");
    const QString link = path("link.lua");
    QVERIFY(QFile::link(target, link));
    QVERIFY(window->loadFile(link));
    editor()->setText("new\n");
    window->saveFile(link);
    // The link is still a link afterwards; the new text reaches the file it points to.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(FileContents(target), QByteArray("new\n"));
}

void TestScriptFiles::discardGuard_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("discard");
    // Each of the five commands gets one row where the user answers Yes and one where the user
    // answers No, ten rows in all.
    for (const char *command : {"New", "Load", "recent file", "close", "Quit"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1, Yes").arg(command))) << command << true;
        QTest::newRow(qPrintable(QStringLiteral("%1, No").arg(command))) << command << false;
    }
}

void TestScriptFiles::discardGuard()
{
    QFETCH(QString, command);
    QFETCH(bool, discard);
    const QString other = writeScript("other.lua", "other\n");
    const QString file = writeScript("mine.lua", "mine\n");
    // Loading other first and mine second makes other the last entry of the Recent files menu, and
    // that is the entry the "recent file" row triggers.
    QVERIFY(window->loadFile(other));
    QVERIFY(window->loadFile(file));
    // Shown so that the close and Quit rows can check whether the window hides.
    window->show();
    QTest::keyClicks(editor(), "typed ");
    // The single warning is answered from this queue; the file answer on the next line is used
    // only when Load gets past the warning.
    user->messageAnswers << (discard ? QMessageBox::Yes : QMessageBox::No);
    user->fileAnswers << other;

    if (command == "New")
        window->form().actionNew->trigger();
    else if (command == "Load")
        window->form().actionLoad->trigger();
    else if (command == "recent file")
        window->form().menuRecent_files->actions().constLast()->trigger();
    else if (command == "Quit")
        window->form().actionQuit->trigger();
    else
        QCOMPARE(window->close(), discard);

    QCOMPARE(user->messages.size(), 1);
    const MessageRequest &box = user->messages.first();
    QCOMPARE(box.icon, QMessageBox::Warning);
    QCOMPARE(box.title, QStringLiteral("Warning"));
    QCOMPARE(box.text, DiscardQuestion);
    QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(box.defaultButton, QMessageBox::No);
    // Answering No leaves everything as it was. No file dialog was opened either, because the
    // warning comes before the Load dialog.
    if (!discard) {
        QCOMPARE(editor()->text(), QStringLiteral("typed mine\n"));
        QVERIFY(editor()->isModified());
        QCOMPARE(window->currentFilePath(), file);
        QVERIFY(window->isVisible());
        QCOMPARE(user->fileRequests.size(), 0);
        return;
    }
    if (command == "close" || command == "Quit") {
        QVERIFY(!window->isVisible());
        return;
    }
    if (command == "New") {
        QCOMPARE(editor()->text(), QString());
        QCOMPARE(window->currentFilePath(), QString());
        // After New the title shows only the name, with no path and no modified mark.
        QCOMPARE(window->windowTitle(), QStringLiteral("Orvelle"));
    } else {
        QCOMPARE(editor()->text(), QStringLiteral("other\n"));
        QCOMPARE(window->currentFilePath(), other);
    }
    QVERIFY(!editor()->isModified());
}

void TestScriptFiles::unmodifiedTextIsDroppedWithoutAsking()
{
    const QString file = writeScript("a.lua", "a\n");
    QVERIFY(window->loadFile(file));
    window->form().actionNew->trigger();
    // Unmodified text is dropped with no warning.
    QVERIFY(user->messages.isEmpty());
    QCOMPARE(editor()->text(), QString());
}

void TestScriptFiles::recentListKeepsTenNewestFirst()
{
    QStringList files;
    // Eleven files, one more than the recent list holds.
    for (int i = 0; i < 11; ++i)
        files << writeScript(QStringLiteral("s%1.lua").arg(i), "x\n");
    for (int i = 0; i < 11; ++i) {
        // Odd-numbered files are loaded and even-numbered ones are saved under their names, so
        // both ways of opening a file feed the same list.
        if (i % 2)
            QVERIFY(window->loadFile(files.at(i)));
        else
            window->saveFile(files.at(i));
    }
    QStringList newestFirst;
    // s0 was the first file opened, so with eleven paths it is the one that drops off; the menu
    // lists s10 down to s1.
    for (int i = 10; i >= 1; --i)
        newestFirst << files.at(i);
    QCOMPARE(menuTexts(window->form().menuRecent_files), newestFirst);
    QCOMPARE(window->recentFilePaths().size(), 10);
}

void TestScriptFiles::reopeningMovesEntryToTop()
{
    const QString a = writeScript("a.lua", "a\n");
    const QString b = writeScript("b.lua", "b\n");
    QVERIFY(window->loadFile(a));
    QVERIFY(window->loadFile(b));
    // Loading a again moves its entry back to the top instead of adding a second one.
    QVERIFY(window->loadFile(a));
    QCOMPARE(menuTexts(window->form().menuRecent_files), (QStringList{a, b}));

    // The last entry is b, the older one.
    window->form().menuRecent_files->actions().constLast()->trigger();
    QCOMPARE(editor()->text(), QStringLiteral("b\n"));
    // Objects scheduled with deleteLater are deleted before the menu is read, so only the entries
    // that are current count.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(menuTexts(window->form().menuRecent_files), (QStringList{b, a}));
}

void TestScriptFiles::recentEntryOfVanishedFileStays()
{
    const QString a = writeScript("a.lua", "a\n");
    const QString b = writeScript("b.lua", "b\n");
    QVERIFY(window->loadFile(a));
    QVERIFY(window->loadFile(b));
    QVERIFY(QFile::remove(a));
    // The last entry is a, whose file was just removed. The load fails with one message that names
    // a, and b stays in the editor.
    window->form().menuRecent_files->actions().constLast()->trigger();
    QCOMPARE(user->messages.size(), 1);
    QVERIFY(user->messages.first().text.contains(a));
    QCOMPARE(editor()->text(), QStringLiteral("b\n"));
    // The entry of the missing file stays in the list, in the same place.
    QCOMPARE(menuTexts(window->form().menuRecent_files), (QStringList{b, a}));
}

// A menu takes "&" for the mark of a shortcut letter; a path shows as it is.
void TestScriptFiles::recentEntryShowsAmpersandAsItIs()
{
    const QString other = writeScript("other.lua", "other\n");
    // The file name holds one ampersand and one doubled ampersand, so both must be kept in the
    // menu entry.
    const QString file = writeScript("R&D && more.lua", "mine\n");
    QVERIFY(window->loadFile(file));
    QVERIFY(window->loadFile(other));
    QAction *entry = window->form().menuRecent_files->actions().constLast();
    // iconText is the action's text with the shortcut marks taken out, so it only equals the raw
    // path when every "&" in the path was escaped in the menu text.
    QCOMPARE(entry->iconText(), file);
    entry->trigger();
    QCOMPARE(window->currentFilePath(), file);
    QCOMPARE(editor()->text(), QStringLiteral("mine\n"));
}

QTEST_MAIN(TestScriptFiles)
#include "tst_scriptfiles.moc"

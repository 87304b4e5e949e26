#include "editorsetup.h"
#include "luathread.h"
#include "myscintilla.h"
#include "qconsolewidget.h"
#include "recoveryfile.h"
#include "requiredmodule.h"
#include "scripteddialogs.h"
#include "timescale.h"
#include "windowmain.h"
#include "windowsettings.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStatusBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const char *const MainText = "local helpers = require \"helpers\"\nprint(helpers.double(21))\n";
const char *const HelpersText = "local M = {}\nfunction M.double(x)\n  return x * 2\nend\nreturn M\n";

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), qint64(bytes.size()));
}

QStringList copiesIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("recovery-*.lua")}, QDir::Files);
}

} // namespace

// Several scripts in one window: a tab each above the editor, each with its own text,
// undo, modified state and error mark; opened by the File menu and from a require,
// closed through the unsaved-changes question, kept by the settings and the recovery
// copies.
class TestDocumentTabs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, configDir.path());
    }

    void init()
    {
        openSettingsStore()->clear();
        dir = std::make_unique<QTemporaryDir>();
        user = ScriptedDialogs();
        mainFile = dir->filePath(QStringLiteral("main.lua"));
        helpersFile = dir->filePath(QStringLiteral("helpers.lua"));
        writeFile(mainFile, MainText);
        writeFile(helpersFile, HelpersText);
        window = std::make_unique<WindowMain>();
        window->setUserDialogs(user.dialogs());
        window->show();
    }

    void cleanup()
    {
        if (window) {
            window->closeWithoutAsking();
            window.reset();
        }
        for (const RecoveryFile::Orphan &orphan : RecoveryFile::orphans(RecoveryFile::defaultFolder()))
            RecoveryFile::removeOrphan(orphan);
        dir.reset();
    }

    // One script shows no tab row, as it always did.
    void oneScriptShowsNoTabs()
    {
        QVERIFY(window->loadFile(mainFile));
        QCOMPARE(tabs()->count(), 1);
        QVERIFY(!tabs()->isVisible());
    }

    void eachTabKeepsItsTextAndUndo()
    {
        QVERIFY(window->loadFile(mainFile));
        openInTab(helpersFile);
        QCOMPARE(tabs()->count(), 2);
        QVERIFY(tabs()->isVisible());
        QCOMPARE(tabs()->currentIndex(), 1);
        QCOMPARE(editor()->text(), QString::fromLatin1(HelpersText));
        QCOMPARE(window->currentFilePath(), helpersFile);
        QVERIFY(window->windowTitle().contains(helpersFile));

        editor()->setCursorPosition(5, 0);
        QTest::keyClicks(editor(), QStringLiteral("-- typed"));
        QVERIFY(editor()->isModified());
        QCOMPARE(tabs()->tabText(1), QStringLiteral("helpers.lua*"));

        tabs()->setCurrentIndex(0);
        QCOMPARE(editor()->text(), QString::fromLatin1(MainText));
        QVERIFY(!editor()->isModified());
        QVERIFY(!editor()->isUndoAvailable());
        QCOMPARE(window->currentFilePath(), mainFile);
        QVERIFY(!window->windowTitle().contains(QStringLiteral("modified")));
        // The lexer and the indentation came with the new document and stay with it.
        QCOMPARE(editor()->indentationWidth(), 2);

        tabs()->setCurrentIndex(1);
        QCOMPARE(editor()->text(), QString::fromLatin1(HelpersText) + QStringLiteral("-- typed"));
        QVERIFY(editor()->isModified());
        QCOMPARE(editor()->indentationWidth(), 2);
        QVERIFY(editor()->lexer() != nullptr);
        editor()->undo();
        QCOMPARE(editor()->text(), QString::fromLatin1(HelpersText));
        QVERIFY(!editor()->isModified());
        QCOMPARE(tabs()->tabText(1), QStringLiteral("helpers.lua"));
    }

    // A file already open is brought to the front; an untouched new script gives its
    // place to the file instead of staying as an empty tab.
    void openingReusesTabs()
    {
        openInTab(mainFile);
        QCOMPARE(tabs()->count(), 1);
        QCOMPARE(window->currentFilePath(), mainFile);
        openInTab(helpersFile);
        openInTab(QDir(dir->path()).filePath(QStringLiteral("./main.lua")));
        QCOMPARE(tabs()->count(), 2);
        QCOMPARE(tabs()->currentIndex(), 0);
        // A file that can not be read leaves the tabs as they were.
        openInTab(dir->filePath(QStringLiteral("missing.lua")));
        QCOMPARE(tabs()->count(), 2);
        QCOMPARE(tabs()->currentIndex(), 0);
        QCOMPARE(user.messages.size(), 1);
    }

    void requiredModuleAtColumn_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("module");
        const QString plain = QStringLiteral("local h = require \"helpers\"");
        QTest::newRow("on the name") << plain << 21 << "helpers";
        QTest::newRow("on require") << plain << 11 << "helpers";
        QTest::newRow("before the call") << plain << 3 << "";
        QTest::newRow("parentheses, single quotes") << QStringLiteral("require('a.b')") << 10 << "a.b";
        QTest::newRow("long string") << QStringLiteral("require [[deep]]") << 11 << "deep";
        const QString two = QStringLiteral("local a, b = require 'one', require 'two'");
        QTest::newRow("first of two") << two << 23 << "one";
        QTest::newRow("second of two") << two << 38 << "two";
        QTest::newRow("a variable") << QStringLiteral("require(name)") << 9 << "";
    }

    void requiredModuleAtColumn()
    {
        QFETCH(QString, line);
        QFETCH(int, column);
        QFETCH(QString, module);
        QCOMPARE(requiredModuleAt(line, column), module);
    }

    void f12OpensTheRequiredFile_data()
    {
        QTest::addColumn<QString>("require");
        QTest::addColumn<QString>("file");
        QTest::newRow("beside the script") << "require \"helpers\"" << "helpers.lua";
        QTest::newRow("dotted name") << "require('pkg.sub')" << "pkg/sub.lua";
        QTest::newRow("a package's init") << "require 'pkg'" << "pkg/init.lua";
        QTest::newRow("no such module") << "require 'nowhere'" << "";
    }

    void f12OpensTheRequiredFile()
    {
        QFETCH(QString, require);
        QFETCH(QString, file);
        writeFile(dir->filePath(QStringLiteral("pkg/sub.lua")), "return 1\n");
        writeFile(dir->filePath(QStringLiteral("pkg/init.lua")), "return 2\n");
        writeFile(mainFile, ("x = 1\nlocal m = " + require + "\n").toUtf8());
        QVERIFY(window->loadFile(mainFile));
        editor()->setCursorPosition(1, 14);
        window->form().actionOpen_module->trigger();
        if (file.isEmpty()) {
            QCOMPARE(tabs()->count(), 1);
            QVERIFY2(window->statusBar()->currentMessage().contains(QStringLiteral("nowhere")),
                     qPrintable(window->statusBar()->currentMessage()));
            return;
        }
        QCOMPARE(tabs()->count(), 2);
        QCOMPARE(QFileInfo(window->currentFilePath()).canonicalFilePath(),
                 QFileInfo(dir->filePath(file)).canonicalFilePath());
    }

    void closingAModifiedTabAsks_data()
    {
        QTest::addColumn<bool>("letGo");
        QTest::newRow("kept") << false;
        QTest::newRow("let go") << true;
    }

    void closingAModifiedTabAsks()
    {
        QFETCH(bool, letGo);
        QVERIFY(window->loadFile(mainFile));
        openInTab(helpersFile);
        QTest::keyClicks(editor(), QStringLiteral("-- more"));
        tabs()->setCurrentIndex(0);
        user.messageAnswers << (letGo ? QMessageBox::Yes : QMessageBox::No);
        // The close button of a tab that is not in front asks about that tab.
        emit tabs()->tabCloseRequested(1);
        QCOMPARE(user.messages.size(), 1);
        QCOMPARE(user.messages.first().title, QStringLiteral("Warning"));
        if (!letGo) {
            QCOMPARE(tabs()->count(), 2);
            QCOMPARE(window->currentFilePath(), helpersFile);
            QVERIFY(editor()->text().contains(QStringLiteral("-- more")));
            return;
        }
        QCOMPARE(tabs()->count(), 1);
        QCOMPARE(window->currentFilePath(), mainFile);
        QCOMPARE(editor()->text(), QString::fromLatin1(MainText));
        // An unmodified tab goes without a question.
        openInTab(helpersFile);
        window->form().actionClose_tab->trigger();
        QCOMPARE(user.messages.size(), 1);
        QCOMPARE(tabs()->count(), 1);
    }

    void closingTheWindowAsksOnceForAll()
    {
        QVERIFY(window->loadFile(mainFile));
        QTest::keyClicks(editor(), QStringLiteral("-- a"));
        openInTab(helpersFile);
        QTest::keyClicks(editor(), QStringLiteral("-- b"));
        user.messageAnswers << QMessageBox::No << QMessageBox::Yes;
        QVERIFY(!window->close());
        QCOMPARE(user.messages.size(), 1);
        const QString &question = user.messages.first().text;
        QVERIFY2(question.contains(mainFile) && question.contains(helpersFile), qPrintable(question));
        QCOMPARE(user.messages.first().defaultButton, QMessageBox::No);
        QVERIFY(window->close());
        QCOMPARE(user.messages.size(), 2);
    }

    // The files open, their order and the one in front come back with the window.
    void settingsBringTheTabsBack()
    {
        const QString third = dir->filePath(QStringLiteral("third.lua"));
        writeFile(third, "print(3)\n");
        QVERIFY(window->loadFile(mainFile));
        openInTab(helpersFile);
        openInTab(third);
        tabs()->setCurrentIndex(1);
        QVERIFY(window->close());
        window.reset();
        QFile::remove(third);

        WindowMain again;
        again.setUserDialogs(user.dialogs());
        again.show();
        again.restoreSettings();
        auto *restored = again.form().documentTabs;
        // The file that went is left out, without a question.
        QCOMPARE(restored->count(), 2);
        QCOMPARE(restored->tabText(0), QStringLiteral("main.lua"));
        QCOMPARE(restored->tabText(1), QStringLiteral("helpers.lua"));
        QCOMPARE(again.currentFilePath(), helpersFile);
        QCOMPARE(again.form().scintilla->text(), QString::fromLatin1(HelpersText));
        QVERIFY(user.messages.isEmpty());
        again.closeWithoutAsking();
    }

    // A tab behind the others keeps its copy up to date from what it held when it
    // went behind; the next start offers it and gives it a tab with its file.
    void unsavedTextOfAHiddenTabIsRecovered()
    {
        QVERIFY(window->loadFile(mainFile));
        openInTab(helpersFile);
        QTest::keyClicks(editor(), QStringLiteral("-- unsaved"));
        const QString unsaved = editor()->text();
        tabs()->setCurrentIndex(0);
        QTRY_COMPARE_WITH_TIMEOUT(copiesIn(RecoveryFile::defaultFolder()).size(), 1,
                                  ScaledMs(RecoveryFile::LongestWaitMs + 5000));
        window->closeWithoutAsking();
        window.reset();

        WindowMain next;
        ScriptedDialogs answers;
        answers.messageAnswers << QMessageBox::Yes;
        next.setUserDialogs(answers.dialogs());
        QVERIFY(next.loadFile(mainFile));
        next.offerRecovery();
        QCOMPARE(answers.messages.size(), 1);
        QVERIFY(answers.messages.first().text.contains(helpersFile));
        QCOMPARE(next.form().documentTabs->count(), 2);
        QCOMPARE(next.currentFilePath(), helpersFile);
        QCOMPARE(next.form().scintilla->text(), unsaved);
        QVERIFY(next.form().scintilla->isModified());
        next.form().documentTabs->setCurrentIndex(0);
        QCOMPARE(next.form().scintilla->text(), QString::fromLatin1(MainText));
        next.closeWithoutAsking();
    }

    // An error mark belongs to the document it was shown in.
    void errorMarksStayWithTheirTab()
    {
        writeFile(mainFile, "x = 1\nerror('boom')\n");
        QVERIFY(window->loadFile(mainFile));
        openInTab(helpersFile);
        tabs()->setCurrentIndex(0);
        window->form().actionRun->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(errorMarkerLine(), 1, ScaledMs(10000));
        tabs()->setCurrentIndex(1);
        QCOMPARE(errorMarkerLine(), -1);
        tabs()->setCurrentIndex(0);
        QCOMPARE(errorMarkerLine(), 1);
    }

    // A breakpoint belongs to its file: one on line 3 of the module halts there, in
    // the module's tab, and not on line 3 of the script, which runs first; one on the
    // script's line 3 halts only there.
    void breakpointsHaltInTheirFile_data()
    {
        QTest::addColumn<bool>("inModule");
        QTest::newRow("module's line 3") << true;
        QTest::newRow("script's line 3") << false;
    }

    void breakpointsHaltInTheirFile()
    {
        QFETCH(bool, inModule);
        useCallingScript();
        openInTab(helpersFile);
        tabs()->setCurrentIndex(inModule ? 1 : 0);
        window->form().scintilla->setCursorPosition(2, 0);
        emit window->form().scintilla->marginClicked(MarkerMargin, 2, Qt::NoModifier);
        tabs()->setCurrentIndex(0);
        runInDebugMode();
        QTRY_VERIFY_WITH_TIMEOUT(shownHalted(), ScaledMs(10000));
        QCOMPARE(window->scriptThread()->GetHaltedLine(), 3);
        QCOMPARE(window->currentFilePath(), inModule ? helpersFile : mainFile);
        QVERIFY(editor()->markersAtLine(2) != 0);
        QCOMPARE(window->statusBar()->currentMessage(), inModule ? QStringLiteral("halted at line 3 of helpers.lua (breakpoint)")
                                                                 : QStringLiteral("halted at line 3 (breakpoint)"));
        window->form().actionContinue->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!window->scriptThread()->IsScriptActive(), ScaledMs(10000));
    }

    // A step into a module's function opens the module in a tab at the line; a step
    // out comes back to the script's.
    void stepsFollowTheFile()
    {
        useCallingScript();
        emit window->form().scintilla->marginClicked(MarkerMargin, 2, Qt::NoModifier);
        runInDebugMode();
        QTRY_VERIFY_WITH_TIMEOUT(shownHalted(), ScaledMs(10000));
        QCOMPARE(tabs()->count(), 1);
        window->form().actionStepIn->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(window->currentFilePath(), helpersFile, ScaledMs(10000));
        QTRY_VERIFY(shownHalted());
        QCOMPARE(tabs()->count(), 2);
        QCOMPARE(window->scriptThread()->GetHaltedLine(), 3);
        int line = -1;
        int column = -1;
        editor()->getCursorPosition(&line, &column);
        QCOMPARE(line, 2);
        window->form().actionStepOut->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(window->currentFilePath(), mainFile, ScaledMs(10000));
        window->form().actionContinue->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!window->scriptThread()->IsScriptActive(), ScaledMs(10000));
    }

    // An error inside a module marks the module's line, in its tab; a click on the
    // console's error line goes there again.
    void errorsInAModuleMarkItsLine()
    {
        useCallingScript("local M = {}\nfunction M.double(x)\n  return x * nil\nend\nreturn M\n");
        window->form().actionRun->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(window->currentFilePath(), helpersFile, ScaledMs(10000));
        QTRY_COMPARE(errorMarkerLine(), 2);
        tabs()->setCurrentIndex(0);
        QCOMPARE(errorMarkerLine(), -1);
        emit window->form().console->ErrorLineClicked(
            QStringLiteral("ERROR: [\"@%1\"] LINE 3: attempt to perform arithmetic on a nil value").arg(helpersFile));
        QCOMPARE(window->currentFilePath(), helpersFile);
        int line = -1;
        int column = -1;
        editor()->getCursorPosition(&line, &column);
        QCOMPARE(line, 2);
    }

private:
    // The script calls the module's function from its own line 3, before the module's
    // line 3 runs.
    void useCallingScript(
        const char *helpers = "local M = {}\nfunction M.double(x)\n  local y = x * 2\n  return y\nend\nreturn M\n")
    {
        writeFile(mainFile, "local helpers = require \"helpers\"\nlocal function twice(x)\n"
                            "  local y = helpers.double(x)\n  return y\nend\nprint(twice(21))\n");
        writeFile(helpersFile, helpers);
        QVERIFY(window->loadFile(mainFile));
    }

    // The window has shown the halt (the script thread's own state comes first).
    bool shownHalted() const
    {
        return window->scriptThread()->IsHalted() && window->form().actionContinue->isEnabled();
    }

    void runInDebugMode()
    {
        if (!window->form().actionDebug->isChecked())
            window->form().actionDebug->trigger();
        window->form().actionRun->trigger();
    }

    QTabBar *tabs() const { return window->form().documentTabs; }
    MyScintilla *editor() const { return window->form().scintilla; }

    void openInTab(const QString &file)
    {
        user.fileAnswers << file;
        window->form().actionOpen_in_new_tab->trigger();
    }

    // The first line with a marker of the script's own (not the folding's, 25 to 31):
    // after a run without breakpoints, the error mark's. -1 without.
    int errorMarkerLine() const
    {
        for (int line = 0; line < editor()->lines(); ++line)
            if (editor()->markersAtLine(line) & 0x1ffffff)
                return line;
        return -1;
    }

    QTemporaryDir configDir;
    std::unique_ptr<QTemporaryDir> dir;
    ScriptedDialogs user;
    std::unique_ptr<WindowMain> window;
    QString mainFile;
    QString helpersFile;
};

int main(int argc, char *argv[])
{
    // Copies of other tests' windows stay out of this one's folder.
    QTemporaryDir dataHome;
    qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
    QApplication application(argc, argv);
    registerApplicationNames();
    TestDocumentTabs test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_documenttabs.moc"

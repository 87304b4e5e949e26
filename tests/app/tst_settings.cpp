/*
 * Checks what the main window keeps between runs in its settings store: what a first start shows,
 * what survives a close and a new start, and how broken, unreadable or out-of-range values are
 * read. Each test clears the store and starts a window through startWindow, which shows it before
 * restoreSettings, as the entry point does. It then closes the window and reads the keys with
 * storedValue or with a second window. Later tests follow the SettingsWriter, which writes changes
 * to disk on a timer while the window runs. onDisk reads a copy of the store's file to see what is
 * really on disk, and settled waits until the timer has nothing pending. The pure helpers
 * readWindowSettings, keepOnScreen and fitOnScreen are also checked directly against made-up
 * screen areas.
 */
#include "filecontents.h"
#include "finddialog.h"
#include "menutexts.h"
#include "myscintilla.h"
#include "scripteddialogs.h"
#include "windowmain.h"
#include "windowsettings.h"
#include "luathread.h"
#include "settingswriter.h"
#include "qconsolewidget.h"
#include "signalcounter.h"
#include "timescale.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QMouseEvent>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QElapsedTimer>
#include <QTimer>
#include <QSplitter>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <unistd.h>

namespace {

using Values = QList<QPair<QString, QVariant>>;

} // namespace

// Registers the list of key and value pairs with the meta-type system, so that it can serve as a
// QTest data column.
Q_DECLARE_METATYPE(Values)

namespace {

// Texts of the checked entries in menu order; the style tests use it to show that exactly one
// entry is checked.
QStringList checkedEntries(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *entry : menu->actions()) {
        if (entry->isChecked())
            texts << entry->text();
    }
    return texts;
}

// The QSettings object is destroyed when the function returns, and QSettings writes its pending
// changes out when it is destroyed.
void writeStore(const Values &values)
{
    const std::unique_ptr<QSettings> store = openSettingsStore();
    for (const auto &value : values)
        store->setValue(value.first, value.second);
}

// Opens a store of its own for this one read.
QVariant storedValue(const QString &key)
{
    return openSettingsStore()->value(key);
}

// Returns false if the file cannot be opened or if fewer bytes are written than given.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// What the store's file holds, read from a copy by a store of its own: what a crash
// now would leave behind.
QVariant onDisk(const QString &key)
{
    // The copy folder is removed on return. If the store has no file yet the copy fails and an
    // invalid QVariant comes back, which differs from every expected value.
    const QTemporaryDir copyDir;
    const QString copy = copyDir.filePath(QStringLiteral("copy.conf"));
    if (!QFile::copy(openSettingsStore()->fileName(), copy))
        return QVariant();
    // The copy is read as an INI file, so this assumes the store keeps that format on disk.
    return QSettings(copy, QSettings::IniFormat).value(key);
}

// The time a change may take to reach the disk.
int writeBound()
{
    // One write interval plus two seconds of slack, scaled by ScaledMs like the other timeouts.
    return ScaledMs(SettingsWriter::IntervalMilliseconds + 2000);
}

// Finds a style entry by the text the menu shows, such as "Windows"; returns nullptr if no entry
// has that text.
QAction *styleEntry(const WindowMain &window, const QString &text)
{
    for (QAction *entry : window.form().menuGUI_style->actions()) {
        if (entry->text() == text)
            return entry;
    }
    return nullptr;
}

template <class Widget>
Widget *findReplaceField(const WindowMain &window, const char *name)
{
    // The window has both a find-only dialog and a find-and-replace dialog; the first one that is
    // not a FindDialog is the find-and-replace dialog.
    for (FindReplaceDialog *dialog : window.findChildren<FindReplaceDialog *>()) {
        if (!qobject_cast<FindDialog *>(dialog))
            return dialog->findChild<Widget *>(QLatin1String(name));
    }
    return nullptr;
}

// Drags the handle between the splitter's two panes by `distance` pixels, as a user does.
void dragSplitter(QSplitter *splitter, int distance)
{
    // Handle 0 of a QSplitter is always hidden, so handle 1 is the one between the first and
    // second panes.
    QSplitterHandle *handle = splitter->handle(1);
    const QPoint from = handle->rect().center();
    // The move follows the splitter's orientation; a negative distance drags up or to the left.
    const QPoint to = from + (splitter->orientation() == Qt::Vertical ? QPoint(0, distance) : QPoint(distance, 0));
    // Press, move and release are sent one after another, in handle coordinates with global
    // positions mapped, so the splitter handles the drag before the function returns.
    QMouseEvent press(QEvent::MouseButtonPress, from, handle->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &press);
    QMouseEvent move(QEvent::MouseMove, to, handle->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, handle->mapToGlobal(to), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(handle, &release);
}

// Waits until the writer has no check pending: whatever the start-up changed is
// written, and what comes next is the test's own.
bool settled(const WindowMain &window)
{
    // The first QTimer child of the writer is taken as its pending write. It is polled every 20
    // ms, and false means it was still running when writeBound ran out.
    const QTimer *pending = window.findChild<SettingsWriter *>()->findChild<QTimer *>();
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < writeBound()) {
        QTest::qWait(20);
        if (!pending->isActive())
            return true;
    }
    return false;
}

// A change a user makes while the window runs, and what the store should then hold.
struct RunningChange
{
    // Used as the data row's name.
    const char *name;
    Values stored; // in the store before the start
    // The key that is read back from the disk.
    QString key;
    // Makes the change through the window or the scripted dialogs; the folder is the test's
    // temporary folder.
    std::function<void(WindowMain &, ScriptedDialogs &, const QString &folder)> make;
    // Called after make, because some expected values come from the widget's state after the
    // change, such as the splitter's saved state.
    std::function<QVariant(const WindowMain &, const QString &folder)> expected;
};

// The list is built anew on every call, and the data rows refer to its entries by index, so rows
// must keep their order.
QList<RunningChange> runningChanges()
{
    // 1 << 20 is 1048576 bytes, so the 40 entered below becomes 41943040 bytes.
    constexpr qulonglong MiB = 1 << 20;
    const auto script = [](const QString &folder) { return folder + QStringLiteral("/script.lua"); };
    return {
        {"style", {}, "WindowMain/Style",
         [](WindowMain &w, ScriptedDialogs &, const QString &) { styleEntry(w, "Windows")->trigger(); },
         [](const WindowMain &, const QString &) { return QVariant("windows"); }},
        {"saved as", {}, "RecentFiles/RecentFile0",
         [script](WindowMain &w, ScriptedDialogs &, const QString &folder) { w.saveFile(script(folder)); },
         [script](const WindowMain &, const QString &folder) { return QVariant(script(folder)); }},
        {"new script", {{"CurrentFile/LuaFile", "@script"}}, "CurrentFile/LuaFile",
         [](WindowMain &w, ScriptedDialogs &, const QString &) { w.form().actionNew->trigger(); },
         [](const WindowMain &, const QString &) { return QVariant(QString()); }},
        {"text to find", {}, "FindReplaceDialog/textToFind",
         [](WindowMain &w, ScriptedDialogs &, const QString &) {
             // Sets the text of the find-and-replace dialog's field directly, without opening the
             // dialog.
             findReplaceField<QLineEdit>(w, "textToFind")->setText("needle");
         },
         [](const WindowMain &, const QString &) { return QVariant("needle"); }},
        {"find option", {}, "FindReplaceDialog/wholeCheck",
         [](WindowMain &w, ScriptedDialogs &, const QString &) {
             findReplaceField<QCheckBox>(w, "wholeCheckBox")->setChecked(true);
         },
         [](const WindowMain &, const QString &) { return QVariant(true); }},
        {"window size", {}, "WindowMain/size",
         [](WindowMain &w, ScriptedDialogs &, const QString &) { w.resize(611, 433); },
         [](const WindowMain &, const QString &) { return QVariant(QSize(611, 433)); }},
        {"window position", {{"WindowMain/size", QSize(500, 400)}, {"WindowMain/pos", QPoint(20, 30)}},
         "WindowMain/pos", [](WindowMain &w, ScriptedDialogs &, const QString &) { w.move(70, 50); },
         [](const WindowMain &, const QString &) { return QVariant(QPoint(70, 50)); }},
        {"splitter dragged", {}, "WindowMain/splitterSizes",
         [](WindowMain &w, ScriptedDialogs &, const QString &) { dragSplitter(w.form().splitter, -60); },
         [](const WindowMain &w, const QString &) { return QVariant(w.form().splitter->saveState()); }},
        {"debug pane dragged", {}, "WindowMain/DebugInfoWidthDebugOff1",
         [](WindowMain &w, ScriptedDialogs &, const QString &) { dragSplitter(w.form().splitterDebugInfo, -150); },
         [](const WindowMain &w, const QString &) { return QVariant(w.form().splitterDebugInfo->sizes().at(1)); }},
        {"watches", {}, "WindowMain/watchExpressions",
         [](WindowMain &w, ScriptedDialogs &, const QString &) {
             // Each trigger adds an empty watch at the end of the list, and its text is set right
             // after.
             QAction *add = w.findChild<QAction *>(QStringLiteral("actionAddWatch"));
             for (const char *expression : {"a.b", "#list"}) {
                 add->trigger();
                 QTreeWidget *watch = w.form().treeWidgetWatch;
                 watch->topLevelItem(watch->topLevelItemCount() - 1)->setText(0, QLatin1String(expression));
             }
         },
         [](const WindowMain &, const QString &) { return QVariant(QStringList{"a.b", "#list"}); }},
        {"memory limit", {}, "WindowMain/memoryLimit",
         [](WindowMain &w, ScriptedDialogs &user, const QString &) {
             // The answer is queued before the trigger, because the action asks for the number at
             // once.
             user.numberAnswers = {40};
             w.form().actionMemory_limit->trigger();
         },
         [](const WindowMain &, const QString &) { return QVariant(40 * MiB); }},
    };
}

} // namespace

// What the window keeps between runs: read at start-up, written when it closes.
class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void firstStart();
    void roundTrip();
    void unusableValuesReadAsDefaults_data();
    void unusableValuesReadAsDefaults();
    void recentSlotsWithGaps();
    void lastFileThatCannotBeRead_data();
    void lastFileThatCannotBeRead();
    void storedStyle_data();
    void storedStyle();
    void styleMenuSwitchesStyle();
    void unreadableStore_data();
    void unreadableStore();
    void malformedLineKeepsTheOtherValues_data();
    void malformedLineKeepsTheOtherValues();
    void positionOffEveryScreen();
    void keepOnScreen_data();
    void keepOnScreen();
    void fitOnScreen_data();
    void fitOnScreen();
    void hugeStoredSizeFitsTheScreen();
    void cancelledCloseWritesNothing();
    void closeWritesEveryRecentSlot();
    void closeInDebugModeStoresDebugOnSizes();
    void findAndReplaceDialogAcrossARestart();
    void watchesAcrossARestart();
    void memoryLimitAcrossARestart();
    void changesReachTheDiskWhileRunning_data();
    void changesReachTheDiskWhileRunning();
    void changesOfOneIntervalAreWrittenOnce();
    void startUpMessageLeavesTheStoreAlone();

private:
    // A window as the entry point makes it: shown, then restored.
    std::unique_ptr<WindowMain> startWindow();

    // Holds the redirected settings for the whole run.
    QTemporaryDir configDir;
    // The style in use before any test runs; cleanup puts it back and the first-start checks
    // compare against it.
    QString defaultStyle;
    std::unique_ptr<QTemporaryDir> dir;
    // Held by value: init replaces it with a fresh one, and each window gets its dialogs through
    // user.dialogs().
    ScriptedDialogs user;
};

void TestSettings::initTestCase()
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, configDir.path());
    // Captured once, before any test switches the style.
    defaultStyle = QApplication::style()->objectName();
}

void TestSettings::init()
{
    // Every test starts from an empty store, just like a first start.
    openSettingsStore()->clear();
    dir = std::make_unique<QTemporaryDir>();
    // Drops the requests recorded and the answers queued by the previous test.
    user = ScriptedDialogs();
}

void TestSettings::cleanup()
{
    QApplication::setStyle(defaultStyle);
    const QString storeFile = openSettingsStore()->fileName();
    // unreadableStore may leave the store's file without read permission; it is restored first so
    // the file can be removed.
    QFile::setPermissions(storeFile, QFile::ReadOwner | QFile::WriteOwner);
    QFile::remove(storeFile);
    // The backup a malformed store leaves behind is removed too, so later tests start without one.
    QFile::remove(storeFile + ".bak");
    dir.reset();
}

std::unique_ptr<WindowMain> TestSettings::startWindow()
{
    auto window = std::make_unique<WindowMain>();
    window->setUserDialogs(user.dialogs());
    window->show();
    window->restoreSettings();
    return window;
}

void TestSettings::firstStart()
{
    const auto window = startWindow();
    // With an empty store the window has its default size of 637 by 612.
    QCOMPARE(window->size(), QSize(637, 612));
    QCOMPARE(QApplication::style()->objectName(), defaultStyle);
    QCOMPARE(checkedEntries(window->form().menuGUI_style).size(), 1);
    QCOMPARE(checkedEntries(window->form().menuGUI_style).first().toLower(), defaultStyle.toLower());
    QVERIFY(window->form().menuRecent_files->actions().isEmpty());
    QCOMPARE(window->form().scintilla->text(), QString());
    QCOMPARE(window->windowTitle(), QStringLiteral("Orvelle"));
    // Debug mode is off at start, so the debug pane's width is 0.
    QCOMPARE(window->form().splitterDebugInfo->sizes().value(1), 0);
    QVERIFY(user.messages.isEmpty());

    QVERIFY(window->close());
    // The first close still writes the debug-on widths, 700 and 300, which are the defaults.
    QCOMPARE(storedValue("WindowMain/DebugInfoWidthDebugOn0").toInt(), 700);
    QCOMPARE(storedValue("WindowMain/DebugInfoWidthDebugOn1").toInt(), 300);
    QCOMPARE(storedValue("WindowMain/size").toSize(), QSize(637, 612));
    QCOMPARE(storedValue("CurrentFile/LuaFile").toString(), QString());
}

void TestSettings::roundTrip()
{
    const QString other = dir->filePath("other.lua");
    const QString script = dir->filePath("script.lua");
    // Creates other.lua as an empty file.
    QVERIFY(QFile(other).open(QIODevice::WriteOnly));
    QByteArray splitterState;
    {
        const auto window = startWindow();
        QVERIFY(window->loadFile(other));
        window->form().scintilla->setText("print('kept')\n");
        user.fileAnswers << script;
        // Save As under script.lua makes script the current file and puts it before other in the
        // Recent files menu.
        window->form().actionSave_As->trigger();
        window->resize(600, 500);
        window->move(40, 30);
        window->form().splitter->setSizes({300, 100});
        splitterState = window->form().splitter->saveState();
        const QList<QAction *> styles = window->form().menuGUI_style->actions();
        const auto windows = std::find_if(styles.begin(), styles.end(),
                                          [](const QAction *entry) { return entry->text() == "Windows"; });
        QVERIFY(windows != styles.end());
        (*windows)->trigger();
        QVERIFY(window->close());
    }
    // The style is reset so that the second window has to apply "windows" from the store by
    // itself.
    QApplication::setStyle(defaultStyle);

    const auto window = startWindow();
    QCOMPARE(window->size(), QSize(600, 500));
    QCOMPARE(window->pos(), QPoint(40, 30));
    QCOMPARE(window->form().splitter->saveState(), splitterState);
    QCOMPARE(QApplication::style()->objectName(), QStringLiteral("windows"));
    QCOMPARE(checkedEntries(window->form().menuGUI_style), QStringList{"Windows"});
    QCOMPARE(window->form().scintilla->text(), QStringLiteral("print('kept')\n"));
    QCOMPARE(window->currentFilePath(), script);
    QCOMPARE(menuTexts(window->form().menuRecent_files), (QStringList{script, other}));
    QVERIFY(!window->form().scintilla->isModified());
    QCOMPARE(window->windowTitle(), QStringLiteral("Orvelle   ") + script);
    QVERIFY(user.messages.isEmpty());
    // A store that reads without problems leaves no backup file.
    QVERIFY(!QFile::exists(openSettingsStore()->fileName() + ".bak"));
}

void TestSettings::unusableValuesReadAsDefaults_data()
{
    QTest::addColumn<Values>("values");
    // In each row, one or more values have the wrong type or range; reading them must give the
    // defaults.
    QTest::newRow("size as text") << Values{{"WindowMain/size", "big"}};
    QTest::newRow("negative size") << Values{{"WindowMain/size", QSize(-5, 100)}};
    QTest::newRow("pos as text") << Values{{"WindowMain/pos", "left"}};
    QTest::newRow("negative debug width") << Values{{"WindowMain/DebugInfoWidthDebugOn0", -5},
                                                    {"WindowMain/DebugInfoWidthDebugOff1", -1}};
    QTest::newRow("debug width as text") << Values{{"WindowMain/DebugInfoWidthDebugOff0", "wide"}};
    QTest::newRow("recent slot as list") << Values{{"RecentFiles/RecentFile0", QStringList{"a", "b"}}};
    QTest::newRow("splitter state as text") << Values{{"WindowMain/splitterSizes", "narrow"}};
    // Keys that differ only in letter case, and slot 10 beyond slots 0 to 9, are not read.
    QTest::newRow("unknown keys") << Values{{"WindowMain/Size", QSize(10, 10)}, {"RecentFiles/RecentFile10", "/x"}};
}

void TestSettings::unusableValuesReadAsDefaults()
{
    QFETCH(Values, values);
    writeStore(values);
    // Reads the store without a window, which allows a direct comparison with a default-built
    // WindowSettings.
    const WindowSettings read = readWindowSettings(*openSettingsStore());
    const WindowSettings defaults;
    // Size and position are left unset, so the window keeps its own default rather than taking a
    // bad value.
    QVERIFY(!read.size);
    QVERIFY(!read.pos);
    QCOMPARE(read.debugInfoSizesDebugOn, defaults.debugInfoSizesDebugOn);
    QCOMPARE(read.debugInfoSizesDebugOff, defaults.debugInfoSizesDebugOff);
    QCOMPARE(read.recentFiles, QStringList());

    // A window started from the same store has the default size and shows no error.
    const auto window = startWindow();
    QCOMPARE(window->size(), QSize(637, 612));
    QVERIFY(user.messages.isEmpty());
}

void TestSettings::recentSlotsWithGaps()
{
    // Slot 0 is empty and slots 2 to 4 and 6 to 8 are missing; slot 9 holds a folder rather than a
    // script.
    writeStore({{"RecentFiles/RecentFile0", ""}, {"RecentFiles/RecentFile1", "/a/first.lua"},
                {"RecentFiles/RecentFile5", "/b/second.lua"}, {"RecentFiles/RecentFile9", dir->path()}});
    const auto window = startWindow();
    // The menu lists the higher slots first and leaves out the gaps and the empty slot. The folder
    // path is listed too, because the list is not checked against the file system at start-up.
    QCOMPARE(menuTexts(window->form().menuRecent_files), (QStringList{dir->path(), "/b/second.lua", "/a/first.lua"}));
    QVERIFY(user.messages.isEmpty());

    // The folder entry is no script: choosing it reports that and changes nothing.
    window->form().menuRecent_files->actions().constFirst()->trigger();
    QCOMPARE(user.messages.size(), 1);
    QVERIFY(user.messages.first().text.startsWith("can not open file " + dir->path()));
    // The failed load leaves the window untitled.
    QCOMPARE(window->currentFilePath(), QString());
}

void TestSettings::lastFileThatCannotBeRead_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("deleted") << "deleted.lua";
    QTest::newRow("directory") << "folder";
}

void TestSettings::lastFileThatCannotBeRead()
{
    QFETCH(QString, name);
    // The folder is created in both rows; only the "directory" row names it.
    QVERIFY(QDir(dir->path()).mkdir("folder"));
    const QString file = dir->filePath(name);
    writeStore({{"CurrentFile/LuaFile", file}, {"RecentFiles/RecentFile0", file}});
    const auto window = startWindow();
    // At start-up the last file cannot be read, so one ERROR message names it. The window starts
    // untitled, but the path stays in the recent list.
    QCOMPARE(user.messages.size(), 1);
    QCOMPARE(user.messages.first().title, QStringLiteral("ERROR"));
    QVERIFY(user.messages.first().text.startsWith("can not open file " + file + ": "));
    QCOMPARE(window->currentFilePath(), QString());
    QCOMPARE(window->windowTitle(), QStringLiteral("Orvelle"));
    QCOMPARE(menuTexts(window->form().menuRecent_files), QStringList{file});
    QVERIFY(window->close());
    // Closing stores an empty current file, so the next start does not try the same path again.
    QCOMPARE(storedValue("CurrentFile/LuaFile").toString(), QString());
}

void TestSettings::storedStyle_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("inUse");
    QTest::addColumn<QString>("checked");
    QTest::newRow("object name") << "windows" << "windows" << "Windows";
    // Stored names are matched without regard to letter case.
    QTest::newRow("other letter case") << "WiNdOwS" << "windows" << "Windows";
    // An unknown name leaves the style that was already in use, which is Fusion here because the
    // test sets it first.
    QTest::newRow("unknown") << "NoSuchStyle" << "fusion" << "Fusion";
    // The dark look is a style of its own, with the object name "dark" and the menu entry "Dark".
    QTest::newRow("dark") << "dark" << "dark" << "Dark";
    QTest::newRow("dark, other letter case") << "DARK" << "dark" << "Dark";
    QTest::newRow("empty") << "" << "fusion" << "Fusion";
}

void TestSettings::storedStyle()
{
    QFETCH(QString, stored);
    QFETCH(QString, inUse);
    QFETCH(QString, checked);
    // Fusion is set first, so the unknown and empty rows have a known style to fall back on.
    QApplication::setStyle("Fusion");
    writeStore({{"WindowMain/Style", stored}});
    const auto window = startWindow();
    QCOMPARE(QApplication::style()->objectName(), inUse);
    QCOMPARE(checkedEntries(window->form().menuGUI_style), QStringList{checked});
}

void TestSettings::styleMenuSwitchesStyle()
{
    const auto window = startWindow();
    // The toolkit's styles, then the dark look.
    QCOMPARE(menuTexts(window->form().menuGUI_style), QStyleFactory::keys() << "Dark");
    for (QAction *entry : window->form().menuGUI_style->actions()) {
        entry->trigger();
        // The style's object name and the entry's text agree once letter case is ignored.
        QCOMPARE(QApplication::style()->objectName().toLower(), entry->text().toLower());
        QCOMPARE(checkedEntries(window->form().menuGUI_style), QStringList{entry->text()});
        entry->trigger(); // the style in use again: stays checked
        QCOMPARE(checkedEntries(window->form().menuGUI_style), QStringList{entry->text()});
    }
    QVERIFY(window->close());
    // After the loop the last entry, Dark, is in use, and close stores that style's object name.
    QCOMPARE(storedValue("WindowMain/Style").toString(), QApplication::style()->objectName());
}

void TestSettings::unreadableStore_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("readable");
    // The style a corrupt file names is used all the same.
    QTest::addColumn<QString>("style");
    // The length 40 is passed explicitly, so the byte array holds exactly those bytes of the
    // literal. This row's file can be read but is broken.
    QTest::newRow("corrupt") << QByteArray("[WindowMain\nsize=@Size(\x01\xff\nStyle=\"windows\n[[[\n", 40) << true
                             << "windows";
    // This row's file is valid, but it has no read permission, so nothing in it is used and the
    // style stays the default.
    QTest::newRow("unreadable") << QByteArray("[WindowMain]\nStyle=Windows\n") << false << QString();
}

void TestSettings::unreadableStore()
{
    QFETCH(QByteArray, contents);
    QFETCH(bool, readable);
    QFETCH(QString, style);
    // Root can read a file without read permission, so this row would prove nothing as root.
    if (!readable && geteuid() == 0)
        QSKIP("permissions do not bind the superuser");
    const QString storeFile = openSettingsStore()->fileName();
    // The store's folder may not exist yet in a fresh temporary configuration.
    QVERIFY(QDir().mkpath(QFileInfo(storeFile).path()));
    {
        QFile file(storeFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    if (!readable)
        QVERIFY(QFile::setPermissions(storeFile, QFile::WriteOwner));

    const auto window = startWindow();
    // Default size, one ERROR message that names the store's file, and an editor that can still be
    // edited.
    QCOMPARE(window->size(), QSize(637, 612));
    QCOMPARE(QApplication::style()->objectName(), style.isEmpty() ? defaultStyle : style);
    QCOMPARE(user.messages.size(), 1);
    QCOMPARE(user.messages.first().title, QStringLiteral("ERROR"));
    QVERIFY2(user.messages.first().text.contains(storeFile), qPrintable(user.messages.first().text));
    QVERIFY(window->form().scintilla->isReadOnly() == false);

    QVERIFY(window->close());
    // Read permission is given back so that the contents can be compared.
    QVERIFY(QFile::setPermissions(storeFile, QFile::ReadOwner | QFile::WriteOwner));
    // Closing does not write over a store it could not read: the bytes stay exactly as they were.
    if (!readable)
        QCOMPARE(FileContents(storeFile), contents);
}

void TestSettings::malformedLineKeepsTheOtherValues_data()
{
    QTest::addColumn<QByteArray>("malformed");
    QTest::addColumn<int>("line");
    QTest::newRow("first line") << QByteArray("[WindowMain") << 0;
    QTest::newRow("between groups") << QByteArray("[Recent") << 3;
    QTest::newRow("last line") << QByteArray("[[[") << -1;
}

// A section header without its closing bracket makes the store report a format error.
void TestSettings::malformedLineKeepsTheOtherValues()
{
    QFETCH(QByteArray, malformed);
    QFETCH(int, line);
    const QString lastFile = dir->filePath("last.lua");
    QVERIFY(writeFile(lastFile, "print('last')\n"));
    QStringList recent;
    QList<QByteArray> lines{"[CurrentFile]", "LuaFile=" + lastFile.toUtf8(), "", "[RecentFiles]"};
    for (int slot = 0; slot < 10; ++slot) {
        recent << dir->filePath(QStringLiteral("recent%1.lua").arg(slot));
        lines << QStringLiteral("RecentFile%1=%2").arg(slot).arg(recent.last()).toUtf8();
    }
    // Index 0 puts the broken header first. Index 3 puts it after the blank line and just before
    // the recent-files header. -1 appends it at the end.
    lines.insert(line < 0 ? lines.size() : line, malformed);
    const QByteArray contents = lines.join('\n') + '\n';

    const QString storeFile = openSettingsStore()->fileName();
    QVERIFY(QDir().mkpath(QFileInfo(storeFile).path()));
    QVERIFY(writeFile(storeFile, contents));
    // An older backup already exists, so the test can show it gets replaced.
    QVERIFY(writeFile(storeFile + ".bak", "an older copy"));

    {
        const auto window = startWindow();
        QCOMPARE(user.messages.size(), 1);
        QCOMPARE(user.messages.first().title, QStringLiteral("ERROR"));
        QVERIFY2(user.messages.first().text.contains(storeFile), qPrintable(user.messages.first().text));
        // The message names the store's file but gives no details.
        QCOMPARE(user.messages.first().details, QString());
        // Despite the format error, the current file and all ten recent slots are read and used.
        QCOMPARE(window->currentFilePath(), lastFile);
        QCOMPARE(window->form().scintilla->text(), QStringLiteral("print('last')\n"));
        QCOMPARE(window->recentFilePaths(), recent);
        QVERIFY(window->close());
    }
    // The backup now holds the malformed contents, replacing the older copy.
    QCOMPARE(FileContents(storeFile + ".bak"), contents);
    // After the close the store holds every value again.
    QCOMPARE(storedValue("CurrentFile/LuaFile").toString(), lastFile);
    for (int slot = 0; slot < 10; ++slot)
        QCOMPARE(storedValue(QStringLiteral("RecentFiles/RecentFile%1").arg(slot)).toString(), recent.at(slot));
}

void TestSettings::positionOffEveryScreen()
{
    // A position far away from any screen.
    writeStore({{"WindowMain/pos", QPoint(-30000, 40000)}});
    const auto window = startWindow();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The window's frame must overlap the primary screen's available area; the message shows where
    // the window ended up.
    QVERIFY2(screen.intersects(window->frameGeometry()), qPrintable(QString("%1,%2").arg(window->x()).arg(window->y())));
}

void TestSettings::keepOnScreen_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QPoint>("expected");
    const QRect window(0, 0, 600, 400);
    QTest::newRow("on the first screen") << window.translated(100, 50) << QPoint(100, 50);
    QTest::newRow("on the second screen") << window.translated(2000, 100) << QPoint(2000, 100);
    // The frame runs from x -400 to 200 and from y 900 to 1300. Its top edge, at y 900, lies on
    // the first area for x 0 to 200, so the position is kept.
    QTest::newRow("title bar partly on a screen") << window.translated(-400, 900) << QPoint(-400, 900);
    // No part of the frame lies on either area, so it moves to (0, 20), the first area's top-left
    // corner.
    QTest::newRow("right of every screen") << window.translated(5000, 100) << QPoint(0, 20);
    QTest::newRow("above every screen") << window.translated(100, -500) << QPoint(0, 20);
    // The frame spans y -380 to 20, so only its bottom edge reaches the first area and its top is
    // above every screen; it moves to (0, 20).
    QTest::newRow("only the lower part on a screen") << window.translated(100, -380) << QPoint(0, 20);
}

void TestSettings::keepOnScreen()
{
    QFETCH(QRect, frame);
    QFETCH(QPoint, expected);
    // A laptop screen with a panel at the top, and a second monitor to its right.
    const QList<QRect> areas{QRect(0, 20, 1920, 1060), QRect(1920, 0, 1280, 1024)};
    QCOMPARE(::keepOnScreen(frame, areas), expected);
}

void TestSettings::fitOnScreen_data()
{
    QTest::addColumn<QSize>("stored");
    QTest::addColumn<QSize>("expected");
    QTest::newRow("fits") << QSize(800, 600) << QSize(800, 600);
    // 1900 by 1050 fits inside the first area, which is 1920 by 1060, so it is kept even though it
    // would not fit the second area.
    QTest::newRow("fits only the larger screen") << QSize(1900, 1050) << QSize(1900, 1050);
    // The width is cut to 1920, the widest area; the height already fits.
    QTest::newRow("too wide") << QSize(5000, 600) << QSize(1920, 600);
    // INT_MAX in both dimensions is cut to 1920 by 1060, the first area's size, without
    // overflowing.
    QTest::newRow("largest int") << QSize(2147483647, 2147483647) << QSize(1920, 1060);
}

void TestSettings::fitOnScreen()
{
    QFETCH(QSize, stored);
    QFETCH(QSize, expected);
    const QList<QRect> areas{QRect(0, 20, 1920, 1060), QRect(1920, 0, 1280, 1024)};
    QCOMPARE(::fitOnScreen(stored, areas), expected);
}

// The window a huge stored size gives fits the screen, and so does what it stores.
void TestSettings::hugeStoredSizeFitsTheScreen()
{
    // INT_MAX for both width and height.
    writeStore({{"WindowMain/size", QSize(2147483647, 2147483647)}});
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    {
        const auto window = startWindow();
        QVERIFY(window->width() <= screen.width());
        QVERIFY(window->height() <= screen.height());
        QVERIFY(window->close());
    }
    // Close stores the fitted size, not the huge one that was read.
    const QSize stored = storedValue("WindowMain/size").toSize();
    QVERIFY(stored.width() <= screen.width());
    QVERIFY(stored.height() <= screen.height());
}

void TestSettings::cancelledCloseWritesNothing()
{
    const auto window = startWindow();
    // The typed text makes close ask first; no answer is queued, so the close is refused.
    QTest::keyClicks(window->form().scintilla, "unsaved");
    QVERIFY(!window->close());
    // The store was cleared in init, and the refused close has written no key.
    QVERIFY(openSettingsStore()->allKeys().isEmpty());
}

void TestSettings::closeWritesEveryRecentSlot()
{
    const auto window = startWindow();
    for (const char *name : {"a.lua", "b.lua", "c.lua"})
        window->saveFile(dir->filePath(name));
    QVERIFY(window->close());
    const std::unique_ptr<QSettings> store = openSettingsStore();
    store->beginGroup("RecentFiles");
    QStringList written;
    // childKeys come in sorted order, which matches slot order for RecentFile0 to RecentFile9.
    for (const QString &key : store->childKeys())
        written << key + "=" + QFileInfo(store->value(key).toString()).fileName();
    // The three saves fill slots 0 to 2 in the order they were made. Close writes empty strings
    // into slots 3 to 9, so those slots end up empty in the store.
    QCOMPARE(written, (QStringList{"RecentFile0=a.lua", "RecentFile1=b.lua", "RecentFile2=c.lua", "RecentFile3=",
                                 "RecentFile4=", "RecentFile5=", "RecentFile6=", "RecentFile7=", "RecentFile8=",
                                 "RecentFile9="}));
}

void TestSettings::closeInDebugModeStoresDebugOnSizes()
{
    // Stored debug-off widths that the close must leave alone.
    writeStore({{"WindowMain/DebugInfoWidthDebugOff0", 900}, {"WindowMain/DebugInfoWidthDebugOff1", 50}});
    const auto window = startWindow();
    window->form().actionDebug->setChecked(true);
    window->form().splitterDebugInfo->setSizes({400, 200});
    // Read back after setSizes, because the splitter may adjust the sizes it was given.
    const QList<int> atClose = window->form().splitterDebugInfo->sizes();
    QVERIFY(window->close());
    QCOMPARE(storedValue("WindowMain/DebugInfoWidthDebugOn0").toInt(), atClose.at(0));
    QCOMPARE(storedValue("WindowMain/DebugInfoWidthDebugOn1").toInt(), atClose.at(1));
    QCOMPARE(storedValue("WindowMain/DebugInfoWidthDebugOff0").toInt(), 900);
    QCOMPARE(storedValue("WindowMain/DebugInfoWidthDebugOff1").toInt(), 50);
}

// Only the find-and-replace dialog is kept; the find-only dialog starts empty.
void TestSettings::findAndReplaceDialogAcrossARestart()
{
    const auto fields = [](const WindowMain &window, bool findOnly) {
        for (FindReplaceDialog *dialog : window.findChildren<FindReplaceDialog *>()) {
            if (bool(qobject_cast<FindDialog *>(dialog)) == findOnly)
                return dialog;
        }
        // The cast gives the lambda a single return type, FindReplaceDialog pointer, for both of
        // its returns.
        return static_cast<FindReplaceDialog *>(nullptr);
    };
    {
        const auto window = startWindow();
        FindReplaceDialog *findAndReplace = fields(*window, false);
        findAndReplace->findChild<QLineEdit *>("textToFind")->setText("needle");
        findAndReplace->findChild<QLineEdit *>("textToReplace")->setText("pin");
        findAndReplace->findChild<QRadioButton *>("upRadioButton")->setChecked(true);
        findAndReplace->findChild<QCheckBox *>("wholeCheckBox")->setChecked(true);
        // Text typed into the find-only dialog, which is not kept across a restart.
        fields(*window, true)->findChild<QLineEdit *>("textToFind")->setText("not kept");
        QVERIFY(window->close());
    }
    QCOMPARE(storedValue("FindReplaceDialog/textToFind").toString(), QStringLiteral("needle"));

    const auto window = startWindow();
    FindReplaceDialog *findAndReplace = fields(*window, false);
    QCOMPARE(findAndReplace->findChild<QLineEdit *>("textToFind")->text(), QStringLiteral("needle"));
    QCOMPARE(findAndReplace->findChild<QLineEdit *>("textToReplace")->text(), QStringLiteral("pin"));
    QVERIFY(findAndReplace->findChild<QRadioButton *>("upRadioButton")->isChecked());
    QVERIFY(findAndReplace->findChild<QCheckBox *>("wholeCheckBox")->isChecked());
    // The case checkbox was not touched, so it comes back unchecked.
    QVERIFY(!findAndReplace->findChild<QCheckBox *>("caseCheckBox")->isChecked());
    QCOMPARE(fields(*window, true)->findChild<QLineEdit *>("textToFind")->text(), QString());
}

// The Watch page's expressions come back in their order; one edited to nothing is gone.
void TestSettings::watchesAcrossARestart()
{
    {
        const auto window = startWindow();
        QTreeWidget *watch = window->form().treeWidgetWatch;
        QAction *add = window->findChild<QAction *>(QStringLiteral("actionAddWatch"));
        QVERIFY(add != nullptr);
        for (const char *expression : {"a.b", "dropped", "#list"}) {
            add->trigger();
            watch->topLevelItem(watch->topLevelItemCount() - 1)->setText(0, QLatin1String(expression));
        }
        // Waits, in case the list changes later than the setText calls that caused the change.
        QTRY_COMPARE(watch->topLevelItemCount(), 3);
        // Editing the middle watch to nothing removes it, leaving two.
        watch->topLevelItem(1)->setText(0, QString());
        QTRY_COMPARE(watch->topLevelItemCount(), 2);
        QVERIFY(window->close());
    }
    QCOMPARE(storedValue("WindowMain/watchExpressions").toStringList(), (QStringList{"a.b", "#list"}));
    const auto window = startWindow();
    QTreeWidget *watch = window->form().treeWidgetWatch;
    QCOMPARE(watch->topLevelItemCount(), 2);
    QCOMPARE(watch->topLevelItem(0)->text(0), QStringLiteral("a.b"));
    QCOMPARE(watch->topLevelItem(1)->text(0), QStringLiteral("#list"));
}

// The limit chosen in the Extras menu holds for the next script and the next start.
void TestSettings::memoryLimitAcrossARestart()
{
    constexpr qulonglong MiB = 1 << 20;
    {
        const auto window = startWindow();
        user.numberAnswers = {40};
        window->form().actionMemory_limit->trigger();
        QCOMPARE(user.numberRequests.size(), 1);
        // The limit offered first, the default, is at least 1024 MiB.
        QVERIFY(user.numberRequests.first().value * MiB >= 1024 * MiB); // the default: far more
        // 2^26 bytes is 64 MiB, more than the 40 MiB limit, so pcall returns false with the error
        // about not enough memory.
        window->form().scintilla->setText(QStringLiteral("print(pcall(string.rep, 'x', 2^26))"));
        const SignalCounter stopped(window->scriptThread(), &LuaThread::LuaStopped);
        window->form().actionRun->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(stopped.count(), 1, TryTimeoutMs());
        QTRY_VERIFY(window->form().console->toPlainText().contains(QLatin1String("false\tnot enough memory")));
        // Marks the text as unmodified, so the close does not ask about unsaved changes.
        window->form().scintilla->setModified(false);
        QVERIFY(window->close());
    }
    QCOMPARE(storedValue("WindowMain/memoryLimit").toULongLong(), 40 * MiB);
    const auto window = startWindow();
    // The new window's script thread gets the stored limit.
    QCOMPARE(qulonglong(window->scriptThread()->MemoryLimit()), 40 * MiB);
    // Cancelled: the limit stays.
    window->form().actionMemory_limit->trigger();
    // No answer is queued, so the dialog counts as cancelled; it was offered the current 40.
    QCOMPARE(user.numberRequests.last().value, 40);
    QCOMPARE(qulonglong(window->scriptThread()->MemoryLimit()), 40 * MiB);
}

// Each row: a change made while the window runs reaches the store's file within the
// write interval, with no close, and not at once.
void TestSettings::changesReachTheDiskWhileRunning_data()
{
    QTest::addColumn<int>("change");
    const QList<RunningChange> changes = runningChanges();
    for (int i = 0; i < changes.size(); ++i)
        QTest::newRow(changes.at(i).name) << i;
}

void TestSettings::changesReachTheDiskWhileRunning()
{
    QFETCH(int, change);
    const RunningChange row = runningChanges().at(change);
    // script.lua exists on disk for the rows that load or save it.
    QVERIFY(writeFile(dir->filePath("script.lua"), "print(1)\n"));
    Values stored = row.stored;
    for (auto &value : stored) {
        if (value.second == QVariant("@script"))
            value.second = dir->filePath("script.lua");
    }
    writeStore(stored);
    const auto window = startWindow();
    // Waits until whatever the start-up changed has been written, so the test's change is the only
    // one pending.
    QVERIFY(settled(*window));
    row.make(*window, user, dir->path());
    const QVariant expected = row.expected(*window, dir->path());
    // Checked at once: the change has not reached the disk yet, so the write waits for the
    // interval.
    QVERIFY(onDisk(row.key) != expected);
    // The value reaches the disk within one interval plus slack, with the window still open.
    QTRY_COMPARE_WITH_TIMEOUT(onDisk(row.key), expected, writeBound());
    QVERIFY(window->isVisible());
    QVERIFY(user.messages.isEmpty());
}

// Changes of several kinds within one interval are written together, once; what the
// store holds already is not written again.
void TestSettings::changesOfOneIntervalAreWrittenOnce()
{
    const auto window = startWindow();
    QVERIFY(settled(*window));
    // Counts the writer's written signal, starting only after the start-up writes are done.
    const QSignalSpy written(window->findChild<SettingsWriter *>(), &SettingsWriter::written);
    window->resize(622, 455);
    styleEntry(*window, "Windows")->trigger();
    findReplaceField<QLineEdit>(*window, "textToFind")->setText("needle");
    window->saveFile(dir->filePath("a.lua"));
    // Size, style, find text and a saved file, all changed within one interval, come out in a
    // single write.
    QTRY_COMPARE_WITH_TIMEOUT(written.count(), 1, writeBound());
    QCOMPARE(onDisk("WindowMain/size"), QVariant(QSize(622, 455)));
    QCOMPARE(onDisk("WindowMain/Style"), QVariant("windows"));
    QCOMPARE(onDisk("FindReplaceDialog/textToFind"), QVariant("needle"));
    QCOMPARE(onDisk("RecentFiles/RecentFile0"), QVariant(dir->filePath("a.lua")));

    // The same style and size again.
    styleEntry(*window, "Windows")->trigger();
    window->resize(622, 455);
    // Setting the same style and size again changes nothing, so no second write follows within one
    // and a half intervals.
    QTest::qWait(SettingsWriter::IntervalMilliseconds * 3 / 2);
    QCOMPARE(written.count(), 1);
}

// A message at start-up that the user takes a while to answer: the half-read window
// is not written over what the store holds; once started, what the start changed is.
void TestSettings::startUpMessageLeavesTheStoreAlone()
{
    const QString missing = dir->filePath("missing.lua");
    // The current file is missing, so start-up shows an error message before the window is fully
    // restored.
    writeStore({{"CurrentFile/LuaFile", missing}, {"RecentFiles/RecentFile0", "/a/first.lua"},
                {"RecentFiles/RecentFile1", "/b/second.lua"}});
    QVariant whileAsking;
    UserDialogs slowUser = user.dialogs();
    // Wraps the scripted answer. While the message is open it waits one and a half write
    // intervals, then records what the disk holds before letting the original callback answer.
    slowUser.showMessage = [answer = slowUser.showMessage, &whileAsking](QWidget *parent, const MessageRequest &request) {
        QTest::qWait(SettingsWriter::IntervalMilliseconds * 3 / 2);
        whileAsking = onDisk("RecentFiles/RecentFile1");
        return answer(parent, request);
    };
    // Built by hand instead of through startWindow, so that it uses the slowed dialogs.
    WindowMain window;
    window.setUserDialogs(slowUser);
    window.show();
    window.restoreSettings();
    QCOMPARE(user.messages.size(), 1);
    // While the message was open, the half-restored window did not write over the stored recent
    // slots.
    QCOMPARE(whileAsking, QVariant("/b/second.lua"));
    // Once the start has finished, its own change is written: the missing current file is cleared
    // on disk within the bound.
    QTRY_COMPARE_WITH_TIMEOUT(onDisk("CurrentFile/LuaFile"), QVariant(QString()), writeBound());
    QCOMPARE(onDisk("RecentFiles/RecentFile1"), QVariant("/b/second.lua"));
}

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"

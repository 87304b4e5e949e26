/*
 * Drives the find-in-files dialog and the main window with simulated keys and clicks, over a
 * temporary folder of Lua scripts that initTestCase writes once. The helpers in the anonymous
 * namespace look up the dialog's named children, read back the result rows and the progress label,
 * and run a search by typing a pattern and clicking Find. Each dialog test builds its own dialog
 * on a local QAction that opens it, plus a function giving the current script's path, from which
 * the dialog takes its starting folder. The window tests either emit openPlace themselves or
 * search through Ctrl+Shift+F, then check the file, caret line and tab count the window shows.
 */
#include "findinfilesdialog.h"
#include "myscintilla.h"
#include "runstate.h"
#include "scripteddialogs.h"
#include "scripttree.h"
#include "timescale.h"
#include "windowmain.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTabBar>
#include <QtTest>

namespace {

// Finds a child of the given type by object name. A missing widget ends the whole run through
// qFatal instead of returning null, so every caller dereferences the result directly.
template <class Widget>
Widget *part(const QWidget &dialog, const char *name)
{
    auto *found = dialog.findChild<Widget *>(QLatin1String(name));
    if (!found)
        qFatal("no %s", name);
    return found;
}

QStringList listed(const FindInFilesDialog &dialog)
{
    // Reads column 0 of every row, top to bottom, so the list compares in display order against
    // the "file:line:text" rows of the data tables.
    const QAbstractItemModel *model = part<QAbstractItemView>(dialog, "resultsView")->model();
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row)
        rows << model->index(row, 0).data().toString();
    return rows;
}

QString progressOf(const FindInFilesDialog &dialog)
{
    return part<QLabel>(dialog, "progressLabel")->text();
}

// Lists the matches of `pattern`, as typed into the dialog and found by the button.
bool findAll(FindInFilesDialog &dialog, const QString &pattern)
{
    auto *field = part<QLineEdit>(dialog, "patternEdit");
    // Clearing first lets the same dialog search again with a new pattern instead of appending to
    // the old one.
    field->clear();
    QTest::keyClicks(field, pattern);
    QTest::mouseClick(part<QPushButton>(dialog, "findButton"), Qt::LeftButton);
    // The search runs asynchronously, and only the word "searched" in the final label (as in "4
    // matches in 4 files (5 files searched)") marks it done; false means that text did not appear
    // within TryTimeoutMs.
    return QTest::qWaitFor([&] { return progressOf(dialog).contains(QLatin1String("searched")); }, TryTimeoutMs());
}

// As the mouse does it: a click, then the press that makes it a double click.
void doubleClick(QAbstractItemView *view, int row)
{
    // The row's centre comes from visualRect, so the row must be laid out and visible for the
    // clicks to land on it.
    const QPoint centre = view->visualRect(view->model()->index(row, 0)).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, centre);
}

int caretLineOf(const MyScintilla *editor)
{
    int line = 0;
    int index = 0;
    // getCursorPosition gives a 0-based line and an index within it; only the line is returned.
    editor->getCursorPosition(&line, &index);
    return line;
}

} // namespace

// Edit > Find in files: the dialog over a small folder of scripts, and the window that
// opens the place a result names.
Q_DECLARE_METATYPE(QMessageBox::StandardButton)

class TestFindInFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void findListsTheMatches_data();
    void findListsTheMatches();
    void invalidExpressionIsReportedAndNotSearched();
    void scriptWithoutFileSearchesTheWorkingFolder();
    void chosenResultAsksForItsPlace_data();
    void chosenResultAsksForItsPlace();
    void closingStopsTheSearch();
    void windowGoesToThePlace_data();
    void windowGoesToThePlace();
    void shortcutSearchesTheScriptsFolderAndOpensAResult();

private:
    // Turns a fixture-relative name such as "sub/b.lua" into an absolute path inside the temporary
    // folder.
    QString path(const QString &relative) const { return QDir(fixture.path()).absoluteFilePath(relative); }

    // Created with the test object, so every test shares one folder, and it is deleted when the
    // object goes.
    QTemporaryDir fixture;
};

void TestFindInFiles::initTestCase()
{
    QVERIFY(fixture.isValid());
    // The rows below depend on what WriteSearchFixture writes: five files searched, with a.lua,
    // crlf.lua, sub/b.lua and sub/deeper/c.lua among them.
    QVERIFY(WriteSearchFixture(fixture.path()));
}

void TestFindInFiles::findListsTheMatches_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("regularExpression");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<bool>("byReturn");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("progress");

    // Plain text with matching case finds lowercase "alpha", including inside "alphabet": one line
    // in each of four files gives 4 matches. Paths are relative to the searched folder and lines
    // are 1-based.
    QTest::newRow("text, case matched, Find button")
        << "alpha" << false << true << false
        << QStringList{"a.lua:2:print(alpha)", "crlf.lua:2:two alpha", "sub/b.lua:1:x = 'alpha'",
                       "sub/deeper/c.lua:1:return alphabet"}
        << "4 matches in 4 files (5 files searched)";
    // The word boundaries exclude "alphabet" and any case is allowed, so a.lua contributes three
    // lines (Alpha, alpha, ALPHA). Adding crlf.lua and sub/b.lua gives 5 matches in 3 files.
    QTest::newRow("expression, any case, Return")
        << "\\bALPHA\\b" << true << false << true
        << QStringList{"a.lua:1:local Alpha = 1", "a.lua:2:print(alpha)", "a.lua:3:-- ALPHA beta",
                       "crlf.lua:2:two alpha", "sub/b.lua:1:x = 'alpha'"}
        << "5 matches in 3 files (5 files searched)";
    QTest::newRow("nothing found") << "omega" << false << false << true << QStringList()
                                   << "0 matches in 0 files (5 files searched)";
}

void TestFindInFiles::findListsTheMatches()
{
    QFETCH(QString, pattern);
    QFETCH(bool, regularExpression);
    QFETCH(bool, matchCase);
    QFETCH(bool, byReturn);
    QFETCH(QStringList, expected);
    QFETCH(QString, progress);

    QAction opener(nullptr);
    // The lambda gives the current script's path; the dialog opens on that file's folder, here the
    // fixture root, shown with native separators.
    FindInFilesDialog dialog(&opener, [this] { return path("a.lua"); }, nullptr);
    opener.trigger();
    QVERIFY(dialog.isVisible());
    QVERIFY(!dialog.isModal());
    QCOMPARE(part<QLineEdit>(dialog, "folderEdit")->text(), QDir::toNativeSeparators(fixture.path()));
    auto *findButton = part<QPushButton>(dialog, "findButton");
    // Find stays disabled while the pattern is empty and becomes enabled once a character is
    // typed.
    QVERIFY(!findButton->isEnabled());
    part<QCheckBox>(dialog, "regexCheckBox")->setChecked(regularExpression);
    part<QCheckBox>(dialog, "caseCheckBox")->setChecked(matchCase);
    QTest::keyClicks(part<QLineEdit>(dialog, "patternEdit"), pattern);
    QVERIFY(findButton->isEnabled());
    if (byReturn)
        QTest::keyClick(part<QLineEdit>(dialog, "patternEdit"), Qt::Key_Return);
    else
        QTest::mouseClick(findButton, Qt::LeftButton);
    // Results arrive while the search runs, so the label is polled until it reaches the final
    // count before the rows are compared.
    QTRY_COMPARE_WITH_TIMEOUT(progressOf(dialog), progress, TryTimeoutMs());
    QCOMPARE(listed(dialog), expected);
}

void TestFindInFiles::invalidExpressionIsReportedAndNotSearched()
{
    QAction opener(nullptr);
    FindInFilesDialog dialog(&opener, [this] { return path("a.lua"); }, nullptr);
    opener.trigger();
    QVERIFY(findAll(dialog, "alpha"));
    // With case left unmatched, "alpha" hits three lines of a.lua plus one line each in crlf.lua,
    // b.lua and c.lua, giving the 6 rows the later check must see cleared.
    QCOMPARE(listed(dialog).size(), 6);
    part<QCheckBox>(dialog, "regexCheckBox")->setChecked(true);
    // Home and then '(' turn the pattern into "(alpha", an unclosed group. Return must then report
    // the error, start no search and empty the old rows.
    QTest::keyClick(part<QLineEdit>(dialog, "patternEdit"), Qt::Key_Home);
    QTest::keyClick(part<QLineEdit>(dialog, "patternEdit"), '(');
    QTest::keyClick(part<QLineEdit>(dialog, "patternEdit"), Qt::Key_Return);
    QVERIFY2(progressOf(dialog).contains("Invalid regular expression: missing closing parenthesis"),
             qPrintable(progressOf(dialog)));
    QVERIFY(!dialog.search().isSearching());
    QVERIFY(listed(dialog).isEmpty());
}

void TestFindInFiles::scriptWithoutFileSearchesTheWorkingFolder()
{
    QAction opener(nullptr);
    // The dialog's first folder is the folder of the script the lambda names, here sub/deeper.
    QString current = path("sub/deeper/c.lua");
    FindInFilesDialog dialog(&opener, [&current] { return current; }, nullptr);
    opener.trigger();
    QCOMPARE(part<QLineEdit>(dialog, "folderEdit")->text(), QDir::toNativeSeparators(path("sub/deeper")));
    // Open, the dialog keeps the folder the user may have typed.
    current.clear();
    // A second trigger while the dialog is open leaves the folder as it is, even though the script
    // now has no file.
    opener.trigger();
    QCOMPARE(part<QLineEdit>(dialog, "folderEdit")->text(), QDir::toNativeSeparators(path("sub/deeper")));
    dialog.close();
    opener.trigger();
    // Once the dialog has been closed and opened again, an empty script path falls back to the
    // process's working folder.
    QCOMPARE(part<QLineEdit>(dialog, "folderEdit")->text(), QDir::toNativeSeparators(QDir::currentPath()));
}

void TestFindInFiles::chosenResultAsksForItsPlace_data()
{
    QTest::addColumn<bool>("byReturn");
    QTest::newRow("double click") << false;
    QTest::newRow("Return") << true;
}

void TestFindInFiles::chosenResultAsksForItsPlace()
{
    QFETCH(bool, byReturn);
    QAction opener(nullptr);
    FindInFilesDialog dialog(&opener, [this] { return path("a.lua"); }, nullptr);
    opener.trigger();
    part<QCheckBox>(dialog, "caseCheckBox")->setChecked(true);
    QVERIFY(findAll(dialog, "alpha"));
    const QString progress = progressOf(dialog);
    auto *view = part<QAbstractItemView>(dialog, "resultsView");
    // With case matched, the rows are a.lua, crlf.lua, sub/b.lua and sub/deeper/c.lua, so row 2 is
    // b.lua and row 1 is crlf.lua. Choosing them out of order shows that each choice names its own
    // row.
    const QModelIndex chosen = view->model()->index(2, 0);
    QCOMPARE(chosen.data().toString(), QStringLiteral("sub/b.lua:1:x = 'alpha'"));
    const QModelIndex other = view->model()->index(1, 0);
    QCOMPARE(other.data().toString(), QStringLiteral("crlf.lua:2:two alpha"));
    // openPlace carries the absolute file path and the 1-based line taken from the chosen row.
    QSignalSpy opened(&dialog, &FindInFilesDialog::openPlace);

    for (const QModelIndex &index : {chosen, other}) {
        if (byReturn) {
            // Return acts on the current row and needs the view to have focus, so both are set
            // before the key.
            view->setCurrentIndex(index);
            view->setFocus();
            QTest::keyClick(view, Qt::Key_Return);
        } else {
            doubleClick(view, index.row());
        }
    }
    QCOMPARE(opened.count(), 2);
    QCOMPARE(opened.at(0), (QVariantList{path("sub/b.lua"), 1}));
    QCOMPARE(opened.at(1), (QVariantList{path("crlf.lua"), 2}));
    // Return opened the place and nothing else: no new search.
    QCOMPARE(progressOf(dialog), progress);
    // The four rows of the case-matched search are still listed after both choices.
    QCOMPARE(listed(dialog).size(), 4);
}

// Closed before the first batch came, the search delivers nothing.
void TestFindInFiles::closingStopsTheSearch()
{
    QAction opener(nullptr);
    FindInFilesDialog dialog(&opener, [this] { return path("a.lua"); }, nullptr);
    opener.trigger();
    QTest::keyClicks(part<QLineEdit>(dialog, "patternEdit"), "alpha");
    QTest::mouseClick(part<QPushButton>(dialog, "findButton"), Qt::LeftButton);
    // Checked right after the click, before the event loop has run, so the search is still in
    // progress.
    QVERIFY(dialog.search().isSearching());
    dialog.close();
    // Closing stops the search at once, not later from the event loop.
    QVERIFY(!dialog.search().isSearching());
    QVERIFY2(progressOf(dialog).startsWith("Stopped"), qPrintable(progressOf(dialog)));
    // Waiting lets any batch already queued reach the dialog; none may show, and the label must
    // still read "Stopped".
    QTest::qWait(ScaledMs(200));
    QVERIFY(listed(dialog).isEmpty());
    QVERIFY(progressOf(dialog).startsWith("Stopped"));
}

// The window opens the place the dialog names, another file in a tab of its own: the
// script's text stays in its tab, unsaved or running. Rows: whether the script in the
// editor has unsaved changes, whether a script runs, the place, and the file, the
// caret line (0-based) and the number of tabs afterwards.
void TestFindInFiles::windowGoesToThePlace_data()
{
    QTest::addColumn<bool>("modified");
    QTest::addColumn<bool>("running");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("caretLine");
    QTest::addColumn<int>("tabs");

    // The row's line is 1-based and caretLine is 0-based. The script's own file stays in its one
    // tab, while another file opens a second tab.
    QTest::newRow("the script's own file") << false << false << "a.lua" << 3 << 2 << 1;
    QTest::newRow("the script's own file, unsaved") << true << false << "a.lua" << 2 << 1 << 1;
    QTest::newRow("the script's own file, running") << false << true << "a.lua" << 3 << 2 << 1;
    QTest::newRow("another file") << false << false << "crlf.lua" << 2 << 1 << 2;
    QTest::newRow("another file, the script unsaved") << true << false << "crlf.lua" << 2 << 1 << 2;
    QTest::newRow("another file, running") << false << true << "crlf.lua" << 2 << 1 << 2;
}

void TestFindInFiles::windowGoesToThePlace()
{
    QFETCH(bool, modified);
    QFETCH(bool, running);
    QFETCH(QString, file);
    QFETCH(int, line);
    QFETCH(int, caretLine);
    QFETCH(int, tabs);

    ScriptedDialogs user;
    WindowMain window;
    window.setUserDialogs(user.dialogs());
    window.show();
    QVERIFY(window.loadFile(path("a.lua")));
    MyScintilla *editor = window.form().scintilla;
    if (modified)
        editor->append(QStringLiteral("-- edited\n"));
    editor->setCursorPosition(0, 0);
    const QString textBefore = editor->text();
    if (running)
        window.setRunState(RunState::Running);
    // The window owns its dialog as a child, found here by type alone.
    auto *dialog = window.findChild<FindInFilesDialog *>();
    QVERIFY(dialog);

    // Emitting the signal directly stands for a chosen result, without running a search.
    emit dialog->openPlace(path(file), line);
    QVERIFY(user.messages.isEmpty());
    QCOMPARE(window.currentFilePath(), path(file));
    QCOMPARE(caretLineOf(editor), caretLine);
    QCOMPARE(window.form().documentTabs->count(), tabs);
    // The same editor widget is read after switching back to tab 0: it must show the first
    // script's text and modified flag unchanged.
    window.form().documentTabs->setCurrentIndex(0);
    QCOMPARE(editor->text(), textBefore);
    QCOMPARE(editor->isModified(), modified);
    // Closes without the unsaved-changes question that the modified rows would otherwise raise.
    window.closeWithoutAsking();
}

// Ctrl+Shift+F in the editor of a loaded script, a pattern, Return, a double click.
void TestFindInFiles::shortcutSearchesTheScriptsFolderAndOpensAResult()
{
    ScriptedDialogs user;
    WindowMain window;
    window.setUserDialogs(user.dialogs());
    window.show();
    // The shortcut reaches the window only once it is the active window with the editor focused,
    // so both are awaited before the key sequence.
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QVERIFY(window.loadFile(path("sub/b.lua")));
    MyScintilla *editor = window.form().scintilla;
    editor->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(editor));
    QTest::keySequence(editor, QKeySequence(QStringLiteral("Ctrl+Shift+F")));
    auto *dialog = window.findChild<FindInFilesDialog *>();
    QVERIFY(dialog->isVisible());
    // The loaded script is sub/b.lua, so the dialog starts in the sub folder.
    QCOMPARE(part<QLineEdit>(*dialog, "folderEdit")->text(), QDir::toNativeSeparators(path("sub")));
    QTest::keyClicks(part<QLineEdit>(*dialog, "patternEdit"), "return");
    QTest::keyClick(part<QLineEdit>(*dialog, "patternEdit"), Qt::Key_Return);
    // Only c.lua contains "return", and its row is named relative to sub, as "deeper/c.lua".
    QTRY_COMPARE_WITH_TIMEOUT(listed(*dialog), QStringList{"deeper/c.lua:1:return alphabet"}, TryTimeoutMs());
    auto *view = part<QAbstractItemView>(*dialog, "resultsView");
    doubleClick(view, 0);
    QCOMPARE(window.currentFilePath(), path("sub/deeper/c.lua"));
    // The editor now holds c.lua's text, so the double click opened the file, not only the tab.
    QCOMPARE(editor->text(), QStringLiteral("return alphabet\n"));
    QVERIFY(user.messages.isEmpty());
}

QTEST_MAIN(TestFindInFiles)
#include "tst_findinfiles.moc"

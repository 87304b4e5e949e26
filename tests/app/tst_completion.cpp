/*
 * Drives a shown WindowMain's editor with simulated keys and checks the completion list, call tips
 * and F1 help against names taken from the module registration lists and the reference pages. Each
 * test function gets a new window from init, and cleanup destroys it, so nothing carries over from
 * one test to the next. initTestCase has to run first so that the reference pages are found
 * relative to SOURCE_DIR. listActive asks Scintilla whether the popup is really showing, while
 * shownList rebuilds the list the completion source gives for the caret's context, so a row can
 * check both that a list appears and what is in it.
 */
#include "libraryreference.h"
#include "luacompletion.h"
#include "luathread.h"
#include "modules.h"
#include "myscintilla.h"
#include "timescale.h"
#include "windowmain.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest>

#include <memory>

// Completion lists, call tips and F1 in the window's editor, with the names taken
// from the modules' registration and the reference pages of the source tree.
class TestCompletion : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void listAfterTyping_data();
    void listAfterTyping();
    void listKeys_data();
    void listKeys();
    void ctrlSpaceOpensTheList();
    void everyModuleFunctionHasACallTip_data();
    void everyModuleFunctionHasACallTip();
    void callTipText_data();
    void callTipText();
    void f1OpensHelpAtTheEntry_data();
    void f1OpensHelpAtTheEntry();
    void moduleWithReplacedMetatable();
    void functionHelpKeepsItsPage();

private:
    // Valid only between init and cleanup, while the window exists; every test reaches the editor
    // through the window's form.
    QsciScintilla *editor() const { return window->form().scintilla; }
    // Sets all of `text` but its last `typed` characters, then types those.
    void typeAtEnd(const QString &text, int typed);
    QStringList shownList() const;
    // Reads the popup state from Scintilla itself, so it reflects what the user sees and not what
    // shownList computes.
    bool listActive() const { return editor()->SendScintilla(QsciScintillaBase::SCI_AUTOCACTIVE) != 0; }

    // Created again for every test function in init and released in cleanup.
    std::unique_ptr<WindowMain> window;
};

void TestCompletion::initTestCase()
{
    // The "doc" search folder, as the installed program finds it.
    QVERIFY(QDir::setCurrent(QStringLiteral(SOURCE_DIR)));
}

void TestCompletion::init()
{
    // A fresh window per test, so bindings and help pages left by one row cannot leak into the
    // next.
    window = std::make_unique<WindowMain>();
    window->show();
    QApplication::setActiveWindow(window.get());
    // Key clicks and shortcuts are checked the way a user at the keyboard would meet them, so the
    // window has to be active before any test types.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    editor()->setFocus();
}

void TestCompletion::cleanup()
{
    // Every test edits the text; clearing the flag lets the window be torn down as if the script
    // had been saved.
    editor()->setModified(false);
    window.reset();
}

void TestCompletion::typeAtEnd(const QString &text, int typed)
{
    // For "gfx.dr" with typed 3 this sets "gfx" without key events, then types ".dr" one key at a
    // time, so completion reacts only to the typed part; with typed 0 the whole text is set and
    // nothing is typed.
    editor()->setText(text.left(text.size() - typed));
    // Puts the caret after the preset text so that the typed keys append to it.
    editor()->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    QTest::keyClicks(editor(), text.right(typed));
}

// The list the component shows is the one the API source hands it for the context
// at the caret.
QStringList TestCompletion::shownList() const
{
    // Output parameters of apiContext that this helper does not need.
    int contextStart = 0;
    int lastWordStart = 0;
    const int position = int(editor()->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS));
    QStringList list;
    // Builds the list for the context words found at the caret, the same call the editor makes
    // before it shows the popup.
    window->editorCompletion()->updateAutoCompletionList(editor()->apiContext(position, contextStart, lastWordStart), list);
    return list;
}

void TestCompletion::listAfterTyping_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("typed");
    QTest::addColumn<QStringList>("expected"); // all of them listed; none: no list shown
    // Names listed here need only be a subset of the list; other entries may appear as well.
    QTest::newRow("module") << "gfx." << 1 << QStringList{"draw_circle", "set_color", "clear"};
    QTest::newRow("module with a prefix") << "gfx.dr" << 3 << QStringList{"draw_circle", "draw_line"};
    QTest::newRow("module property") << "crc.poly" << 5 << QStringList{"polynom8", "polynom16"};
    QTest::newRow("standard table") << "string." << 1 << QStringList{"format", "gsub", "sub"};
    QTest::newRow("standard table math") << "x = math." << 1 << QStringList{"floor", "pi", "sqrt"};
    // A name bound to dia.new gets the diagram object's methods after ':'.
    QTest::newRow("diagram object") << "local d = dia.new(\"a\")\nd:" << 1
                                    << QStringList{"new_curve", "save_img", "delete_all_curves"};
    QTest::newRow("diagram object, later line") << "plot = dia.new(\"a\")\nx = 1\nplot:sa" << 3
                                                << QStringList{"save_img", "save_csv"};
    QTest::newRow("keyword") << "fun" << 3 << QStringList{"function"};
    QTest::newRow("basic function") << "pri" << 3 << QStringList{"print"};
    QTest::newRow("module name") << "mat" << 3 << QStringList{"math", "math_ex"};
    // Set against the "pri" row, this shows that two typed letters open no list while three do.
    QTest::newRow("two letters") << "pr" << 2 << QStringList{};
    // A word that is already complete, with no longer name starting with it, opens no list.
    QTest::newRow("a keyword typed in full") << "end" << 3 << QStringList{};
    QTest::newRow("a name typed in full") << "local select" << 6 << QStringList{};
    // Unlike "end", "else" still lists because "elseif" extends it.
    QTest::newRow("a keyword with a longer one") << "else" << 4 << QStringList{"else", "elseif"};
    // ".." is concatenation, not member access, so nothing is listed right after it; the next row
    // shows that a word typed after it still completes.
    QTest::newRow("right after ..") << "s = s .." << 2 << QStringList{};
    QTest::newRow("a word after ..") << "s = s .. str" << 3 << QStringList{"string"};
    // A later assignment of a number takes the diagram methods away from d.
    QTest::newRow("name bound to something else later")
        << "d = dia.new(\"a\")\nd = 3\nd:" << 1 << QStringList{};
    // "==" compares and does not assign, so d never gets the diagram type.
    QTest::newRow("comparison is no binding") << "d == dia.new(\"a\")\nd:" << 1 << QStringList{};
    QTest::newRow("unknown table") << "foo." << 1 << QStringList{};
    // No list inside line comments, long comments or open strings; once a string is closed,
    // completion works again.
    QTest::newRow("in a comment") << "x = 1 -- fun" << 3 << QStringList{};
    QTest::newRow("in a long comment") << "--[[ gfx." << 1 << QStringList{};
    QTest::newRow("in a string") << "s = \"pri" << 3 << QStringList{};
    QTest::newRow("after a closed string") << "s = \"a\" .. str" << 3 << QStringList{"string"};
}

void TestCompletion::listAfterTyping()
{
    QFETCH(QString, text);
    QFETCH(int, typed);
    QFETCH(QStringList, expected);
    typeAtEnd(text, typed);
    // The popup must show exactly when the row expects names; for an empty row this is the only
    // check, because the loop below does nothing.
    QCOMPARE(listActive(), !expected.isEmpty());
    const QStringList list = shownList();
    for (const QString &name : expected)
        QVERIFY2(list.contains(name), qPrintable(name + " missing from " + list.join(' ')));
}

void TestCompletion::listKeys_data()
{
    QTest::addColumn<QString>("typed"); // key by key into an empty editor; "\n" is Enter
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("then"); // typed after the keys
    QTest::addColumn<QString>("text");
    // Held as int because the column is a QList<int>; listKeys turns them back into Qt::Key.
    const int enter = Qt::Key_Return;
    const int tab = Qt::Key_Tab;
    QTest::newRow("Enter accepts") << "gfx.dr" << QList<int>{enter} << "" << "gfx.draw_circle";
    QTest::newRow("Tab accepts") << "gfx.dr" << QList<int>{tab} << "" << "gfx.draw_circle";
    QTest::newRow("Escape closes") << "gfx.dr" << QList<int>{Qt::Key_Escape} << "" << "gfx.dr";
    // Down moves the selection one entry on from the first, so this row also fixes which name
    // follows draw_circle in the list.
    QTest::newRow("Down and Enter choose") << "gfx.dr" << QList<int>{Qt::Key_Down, enter} << "" << "gfx.draw_ellipse";
    // After a bare dot, Down and Enter choose an entry; the "dot with nothing chosen" row shows
    // that Enter alone adds a new line instead.
    QTest::newRow("Down and Enter after a dot") << "gfx." << QList<int>{Qt::Key_Down, enter} << "" << "gfx.clear";
    QTest::newRow("prefix of a longer name") << "x = pri" << QList<int>{enter} << "" << "x = print";
    // A complete word: the key does what it does without a list. The new line is one
    // step further in after a line that opens a block, and keeps the indentation of
    // any other; a closing keyword moves back to its block's.
    QTest::newRow("then") << "if a then" << QList<int>{enter} << "b = 1" << "if a then\n  b = 1";
    QTest::newRow("do") << "for i = 1, 3 do" << QList<int>{enter} << "x = i" << "for i = 1, 3 do\n  x = i";
    QTest::newRow("else") << "if a then\nb = 1\nelse" << QList<int>{enter} << "b = 2"
                          << "if a then\n  b = 1\nelse\n  b = 2";
    QTest::newRow("repeat") << "repeat" << QList<int>{enter} << "n = n - 1" << "repeat\n  n = n - 1";
    QTest::newRow("end") << "function f()\nreturn 1\nend" << QList<int>{enter} << "local y = f()"
                         << "function f()\n  return 1\nend\nlocal y = f()";
    QTest::newRow("local name in full") << "local select" << QList<int>{enter} << "x = 1" << "local select\nx = 1";
    // Enter after ".." is a plain new line with no added indentation.
    QTest::newRow("after the .. operator") << "s = s .." << QList<int>{enter} << "\"a\"" << "s = s ..\n\"a\"";
    QTest::newRow("dot with nothing chosen") << "t = gfx." << QList<int>{enter} << "" << "t = gfx.\n";
    // With no list open, Tab inserts indentation (four spaces here), unlike the two-space step
    // that Enter adds after a block opener.
    QTest::newRow("Tab after a complete word indents") << "else" << QList<int>{tab} << "x" << "else    x";
}

void TestCompletion::listKeys()
{
    QFETCH(QString, typed);
    QFETCH(QList<int>, keys);
    QFETCH(QString, then);
    QFETCH(QString, text);
    editor()->clear();
    // Return is pressed between lines, never before the first, so the editor's own indentation on
    // Enter applies just as it does for a user.
    for (const QString &line : typed.split('\n')) {
        if (!editor()->text().isEmpty())
            QTest::keyClick(editor(), Qt::Key_Return);
        QTest::keyClicks(editor(), line);
    }
    for (int key : keys)
        QTest::keyClick(editor(), Qt::Key(key));
    // In every row the list must be closed after the keys, whether it was accepted, escaped or
    // never opened.
    QVERIFY(!listActive());
    QTest::keyClicks(editor(), then);
    // The whole text is compared, so any indentation the editor added is part of the check.
    QCOMPARE(editor()->text(), text);
}

void TestCompletion::ctrlSpaceOpensTheList()
{
    // With typed 0 the text is set without key events, and "ma" has only two letters, so typing
    // alone would open no list.
    typeAtEnd(QStringLiteral("x = ma"), 0);
    QVERIFY(!listActive());
    QTest::keyClick(editor(), Qt::Key_Space, Qt::ControlModifier);
    QVERIFY(listActive());
    // Ctrl+Space must open the list without inserting a character.
    QCOMPARE(editor()->text(), QStringLiteral("x = ma"));
    QVERIFY(shownList().contains(QStringLiteral("math_ex")));
}

void TestCompletion::everyModuleFunctionHasACallTip_data()
{
    QTest::addColumn<QString>("name");
    // One row per registered module function, named "module.function"; a newly registered function
    // gets a row without editing this test.
    for (const ModuleMembers &module : LibraryModuleMembers()) {
        for (const QString &function : module.functions) {
            const QString name = module.name + '.' + function;
            QTest::newRow(qPrintable(name)) << name;
        }
    }
    // Object methods follow as "kind:method", the naming the catalog uses for them as well.
    for (const ObjectMembers &object : LibraryObjectMembers()) {
        for (const QString &method : object.methods) {
            const QString name = object.kind + ':' + method;
            QTest::newRow(qPrintable(name)) << name;
        }
    }
}

// The tips come from the reference headings: a function the pages do not document
// with its arguments has none.
void TestCompletion::everyModuleFunctionHasACallTip()
{
    QFETCH(QString, name);
    // Tips are keyed by the same "module.function" and "kind:method" names as the rows.
    const CompletionCatalog catalog = window->libraryReference().completionCatalog();
    const QString tip = catalog.tips.value(name);
    // An empty tip has no '(' and fails here, and the message shows the tip that was found.
    QVERIFY2(tip.contains('('), qPrintable(tip));
    const ReferenceEntry entry = window->libraryReference().entries().value(name);
    // The summary must exist and must not contain '<', so no markup from the pages is left in it.
    QVERIFY2(!entry.summary.isEmpty() && !entry.summary.contains('<'), qPrintable(entry.summary));
    // The tip is exactly the signature, two spaces and the summary; callTipText relies on the same
    // separator.
    QCOMPARE(tip, entry.signature + "  " + entry.summary);
}

void TestCompletion::callTipText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tip");
    QTest::newRow("gfx") << "gfx.draw_circle("
                         << "gfx.draw_circle(x, y, r)  draws the outline of a circle around (x, y) in the outline colour";
    QTest::newRow("one clause of a long sentence")
        << "gfx.draw_rect(" << "gfx.draw_rect(x, y, w, h)  draws the outline of a rectangle in the outline colour";
    // Rows that end in two spaces check only the signature part; the summary follows and must be
    // non-empty.
    QTest::newRow("math_ex") << "y = math_ex.calc_fft(" << "math_ex.calc_fft(points, sample_rate, samples)  ";
    QTest::newRow("sys") << "sys.delay(" << "sys.delay(seconds)  ";
    QTest::newRow("bit") << "bit.shl(" << "bit.shl(a, n)  ";
    QTest::newRow("crc") << "crc.crc16(" << "crc.crc16(init, data)  ";
    QTest::newRow("tab") << "tab.set_value(" << "tab.set_value(row, column, value)  ";
    QTest::newRow("vgfx") << "vgfx.draw_line(" << "vgfx.draw_line(x1, y1, x2, y2)  ";
    QTest::newRow("array") << "array.make(" << "array.make(start, stop, step)  ";
    QTest::newRow("string_ex") << "string_ex.split(" << "string_ex.split(text, separator)  ";
    QTest::newRow("dia") << "dia.new(" << "dia.new(name)  ";
    QTest::newRow("diagram method") << "local d = dia.new(\"a\")\nd:save_img(" << "diagram:save_img(file_name, width, height)  ";
    QTest::newRow("standard table") << "string.format(" << "string.format(formatstring, ...)  ";
    QTest::newRow("basic function") << "print(" << "print(...)  writes its arguments to the console";
    // Unknown functions and unknown members of a known module get no tip at all.
    QTest::newRow("unknown function") << "foo(" << QString();
    QTest::newRow("unknown member") << "gfx.nothing(" << QString();
}

void TestCompletion::callTipText()
{
    QFETCH(QString, text);
    QFETCH(QString, tip);
    // Typing the final "(" as a key is what opens the tip.
    typeAtEnd(text, 1);
    QCOMPARE(editor()->isCallTipActive(), !tip.isEmpty());
    // Taken one before the caret, at the typed "(", so the context ends with the called name.
    const int position = int(editor()->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS)) - 1;
    int contextStart = 0;
    int lastWordStart = 0;
    QList<int> shifts;
    // Asks the completion source directly so the tip text can be compared; shifts is filled but
    // not checked.
    const QStringList tips = window->editorCompletion()->callTips(editor()->apiContext(position, contextStart, lastWordStart),
                                                          0, QsciScintilla::CallTipsNoContext, shifts);
    if (tip.isEmpty()) {
        QVERIFY2(tips.isEmpty(), qPrintable(tips.join('\n')));
        return;
    }
    // Exactly one tip, so a name never gets several rows.
    QCOMPARE(tips.size(), 1);
    // Rows ending in two spaces give the signature only; the others the whole tip.
    if (tip.endsWith(QLatin1String("  ")))
        QVERIFY2(tips.first().startsWith(tip) && tips.first().size() > tip.size(), qPrintable(tips.first()));
    else
        QCOMPARE(tips.first(), tip);
}

void TestCompletion::f1OpensHelpAtTheEntry_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("source");
    // Index 14 falls inside "calc_fft", after "y = math_ex.", so the entry is found from inside a
    // word.
    QTest::newRow("module function") << "y = math_ex.calc_fft(p, 8, 8)" << 0 << 14 << "math_ex.html#calc_fft";
    // Index 15 is just past the last letter of "gfx.draw_circle", which still counts as on the
    // name.
    QTest::newRow("caret after the name") << "gfx.draw_circle" << 0 << 15 << "gfx.html#draw_circle";
    QTest::newRow("module property") << "t = sys.time" << 0 << 9 << "sys.html#time";
    // The caret on the module name itself opens the module's page without an anchor.
    QTest::newRow("module itself") << "gfx.clear()" << 0 << 1 << "gfx.html";
    QTest::newRow("diagram method") << "d = dia.new(\"a\")\nd:save_img(\"x.png\")" << 1 << 4
                                    << "dia.html#diagram.save_img";
    // A name with no entry opens func_doc.html; the last row checks this for a caret at the end of
    // a 5000-character name.
    QTest::newRow("plain name") << "x = 1" << 0 << 0 << "func_doc.html";
    QTest::newRow("basic function") << "print(1)" << 0 << 2 << "lua_standard.html#print";
    QTest::newRow("standard table function") << "s = string.format('%d', 1)" << 0 << 13
                                             << "lua_standard.html#string.format";
    QTest::newRow("standard value") << "x = math.huge" << 0 << 12 << "lua_standard.html#math.huge";
    QTest::newRow("end of a long line") << QString(5000, 'a') << 0 << 5000 << "func_doc.html";
}

void TestCompletion::f1OpensHelpAtTheEntry()
{
    QFETCH(QString, text);
    QFETCH(int, line);
    QFETCH(int, index);
    QFETCH(QString, source);
    // Somewhere else first, so that the start page is a change too.
    window->functionHelp().showPage(QStringLiteral("tab.html"));
    editor()->setText(text);
    // Line and index are zero-based, as in the data rows.
    editor()->setCursorPosition(line, index);
    QTest::keyClick(editor(), Qt::Key_F1);
    QVERIFY(window->functionHelp().isVisible());
    // The source is compared as a relative path from the doc folder, anchor included.
    QCOMPARE(window->functionHelp().browser()->source().toString(), source);
    // The page must really have loaded, not just have its source set.
    QVERIFY(!window->functionHelp().browser()->toPlainText().isEmpty());
    // Hidden so that the next row's visibility check is caused by its own F1.
    window->functionHelp().hide();
}

// Help › Function help shows the window as the user left it, wherever the caret is;
// only F1 (Context help) follows the caret.
void TestCompletion::functionHelpKeepsItsPage()
{
    window->functionHelp().showPage(QStringLiteral("tab.html"));
    editor()->setText(QStringLiteral("gfx.draw_circle(1, 2, 3)"));
    // The caret sits inside "draw_circle", a name that F1 would follow.
    editor()->setCursorPosition(0, 6);
    // The editor has focus, as it would for a user choosing the menu entry, and the page still
    // stays on tab.html.
    editor()->setFocus();
    window->findChild<QAction *>("actionFunction_help")->trigger();
    QVERIFY(window->functionHelp().isVisible());
    QVERIFY(window->functionHelp().browser()->source().toString().endsWith(QStringLiteral("tab.html")));
    window->functionHelp().hide();
}

// The names come from the registration lists, never from the script's state: a
// script that broke a module object changes nothing and is never touched.
void TestCompletion::moduleWithReplacedMetatable()
{
    // The first line locks gfx's metatable behind an erroring __index; the second replaces the
    // global gfx with a table whose __index is error.
    editor()->setText(QStringLiteral("setmetatable(gfx, {__index = function() error('no') end,"
                                     " __metatable = 'locked'})\ngfx = setmetatable({}, {__index = error})"));
    QEventLoop loop;
    connect(window->scriptThread(), &LuaThread::LuaStopped, &loop, &QEventLoop::quit);
    // If LuaStopped does not come within the scaled 30 seconds, the loop exits with 1 and the
    // comparison below fails instead of the test hanging.
    QTimer::singleShot(ScaledMs(30000), &loop, [&loop] { loop.exit(1); });
    window->findChild<QAction *>("actionRun")->trigger();
    QCOMPARE(loop.exec(), 0);
    // The editor stays read-only while the script runs, so typing has to wait until it is editable
    // again.
    QTRY_VERIFY(!editor()->isReadOnly());
    // With typed 6 the whole text is typed into an emptied editor, so completion is tried on
    // "gfx.dr" alone after the script has run.
    typeAtEnd(QStringLiteral("gfx.dr"), 6);
    QVERIFY(listActive());
    QVERIFY(shownList().contains(QStringLiteral("draw_circle")));
}

QTEST_MAIN(TestCompletion)
#include "tst_completion.moc"

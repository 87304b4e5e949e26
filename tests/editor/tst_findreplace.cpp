/*
 * Drives FindReplaceForm, FindReplaceDialog and FindDialog through their child widgets, found by
 * object name, against a real QsciScintilla. Fixture attaches the editor, loads the text, clears
 * the modified flag and sets the option boxes and the search direction. The tests then type, click
 * or call the form's slots, and read back the selection as Scintilla positions together with the
 * feedback label. Feedback is rich text: errors carry #ff0000 and replace counts carry "green",
 * and plainFeedback strips the tags so the words can be compared. Other tests cover timing over
 * long scripts full of empty regex matches, Replace All as a single change and undo step, refusal
 * on a read-only editor, and settings.
 */
#include "finddialog.h"
#include "findreplacedialog.h"
#include "findreplaceform.h"
#include "timescale.h"

#include <Qsci/qsciscintilla.h>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegExp>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Brace initialisation fills the fields in order: Options{true} sets only caseSensitive, and
// Options{false, false, false, true} means searching up.
struct Options
{
    bool caseSensitive = false;
    bool wholeWords = false;
    bool regex = false;
    bool up = false;
};

// A form attached to an editor, driven through its widgets as a user would.
struct Fixture
{
    QsciScintilla editor;
    FindReplaceDialog dialog;
    // The form is taken from dialog during member initialisation, which works because dialog is
    // declared, and so constructed, before it.
    FindReplaceForm *form = dialog.form();

    explicit Fixture(const QString &text, const Options &options = {})
    {
        dialog.attachEditor(&editor);
        editor.setText(text);
        // Clearing the modified flag lets the tests check that refused or undone changes leave the
        // editor unmodified.
        editor.setModified(false);
        check("caseCheckBox", options.caseSensitive);
        check("wholeCheckBox", options.wholeWords);
        check("regexCheckBox", options.regex);
        // Checking the one radio button sets the direction; the other button is expected to clear
        // with it.
        widget<QRadioButton>(options.up ? "upRadioButton" : "downRadioButton")->setChecked(true);
    }

    template<typename T> T *widget(const char *name) const
    {
        // findChild searches all descendants by object name; a misspelt name stops a debug build
        // at the assertion.
        T *found = form->findChild<T *>(QString::fromLatin1(name));
        Q_ASSERT(found);
        return found;
    }

    void check(const char *name, bool on) const { widget<QCheckBox>(name)->setChecked(on); }
    void setFind(const QString &text) const { widget<QLineEdit>("textToFind")->setText(text); }
    void setReplace(const QString &text) const { widget<QLineEdit>("textToReplace")->setText(text); }
    QString feedback() const { return widget<QLabel>("errorLabel")->text(); }

    // SCI_GOTOPOS moves the caret and collapses the selection to that position.
    void moveCursorTo(long position) { editor.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, position); }

    QPair<long, long> selection() const
    {
        // The positions are in bytes, which match character indexes for the ASCII texts used here.
        return {editor.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART),
                editor.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND)};
    }
};

using Selection = QPair<long, long>;
// Marks rows that expect no match; those rows check that the selection stays collapsed at the
// cursor.
const Selection NoMatch{-1, -1};

// A script long enough that stepping over its empty matches one selection at a time
// takes far longer than a search may; `insert` goes in at `position`, counted from the
// end when negative.
QString longScript(const QString &insert = QString(), int position = 0)
{
    // 150000 lines of six characters make 900000 characters; a position of -3 inserts at 899997.
    QString text = QStringLiteral("a = 1\n").repeated(150000);
    return text.insert(position < 0 ? text.size() + position : position, insert);
}

QString plainFeedback(const QString &richText)
{
    // Drops everything from each "<" to the next ">", leaving the label's plain words.
    return QString(richText).remove(QRegExp(QStringLiteral("<[^>]*>")));
}

} // namespace

// Registering Options lets it serve as a QTest data column.
Q_DECLARE_METATYPE(Options)

class TestFindReplace : public QObject
{
    Q_OBJECT

private slots:
    void findButtonFollowsSearchText()
    {
        Fixture f(QStringLiteral("abc"));
        auto *findButton = f.widget<QPushButton>("findButton");
        // The Find button stays disabled while the search text is empty.
        QVERIFY(!findButton->isEnabled());
        QTest::keyClick(f.widget<QLineEdit>("textToFind"), Qt::Key_A);
        QVERIFY(findButton->isEnabled());
        QTest::keyClick(f.widget<QLineEdit>("textToFind"), Qt::Key_Backspace);
        QVERIFY(!findButton->isEnabled());
    }

    void replaceButtonsFollowTheSelection()
    {
        Fixture f(QStringLiteral("one two"));
        auto *replace = f.widget<QPushButton>("replaceButton");
        auto *replaceAll = f.widget<QPushButton>("replaceAllButton");
        QVERIFY(!replace->isEnabled());
        f.setFind(QStringLiteral("two"));
        // A successful find selects "two", which enables both replace buttons; moving the cursor
        // collapses the selection and disables them again.
        f.form->find();
        QVERIFY(replace->isEnabled());
        QVERIFY(replaceAll->isEnabled());
        f.editor.setCursorPosition(0, 0);
        QVERIFY(!replace->isEnabled());
        QVERIFY(!replaceAll->isEnabled());
    }

    void find_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("search");
        QTest::addColumn<Options>("options");
        QTest::addColumn<long>("cursor");
        QTest::addColumn<Selection>("expected");

        QTest::newRow("case ignored finds other case") << "xx ABC abc" << "abc" << Options{} << 0L << Selection{3, 6};
        QTest::newRow("case sensitive skips other case") << "xx ABC abc" << "abc" << Options{true} << 0L << Selection{7, 10};
        QTest::newRow("whole words skip a word part") << "abcd abc" << "abc" << Options{false, true} << 0L << Selection{5, 8};
        // The matches start at 0 and 7; searching from 8 finds nothing further and wraps to 0.
        QTest::newRow("wraps past the last match") << "abc xx abc yy" << "abc" << Options{} << 8L << Selection{0, 3};
        // The matches start at 0, 4 and 8; searching up from 8 gives the match ending at 7.
        QTest::newRow("up searches backwards") << "abc abc abc" << "abc" << Options{false, false, false, true} << 8L << Selection{4, 7};
        QTest::newRow("up wraps past the first match") << "abc xx abc yy" << "abc" << Options{false, false, false, true} << 0L << Selection{7, 10};
        // Position 6 is the space after "12", so the next number is "345" at 9 to 12.
        QTest::newRow("regular expression") << "x = 12 + 345" << "[0-9]+" << Options{false, false, true} << 6L << Selection{9, 12};
        // The empty matches at 0 and 1 are skipped, and "xx" at 2 to 4 is selected.
        QTest::newRow("empty matches are stepped over") << "abxxc" << "x*" << Options{false, false, true} << 0L << Selection{2, 4};
        // Searching up from 3 skips the empty matches and selects the "x" at 0.
        QTest::newRow("empty matches up") << "xab" << "x*" << Options{false, false, true, true} << 3L << Selection{0, 1};
        // A pattern that only ever matches empty reports no match instead of an empty selection.
        QTest::newRow("only empty matches") << "abc\ndef" << "x*" << Options{false, false, true} << 1L << NoMatch;
        QTest::newRow("anchor alone") << "abc\ndef" << "^" << Options{false, false, true} << 1L << NoMatch;
        QTest::newRow("no match") << "abc" << "q" << Options{} << 1L << NoMatch;
    }

    void find()
    {
        QFETCH(QString, text);
        QFETCH(QString, search);
        QFETCH(Options, options);
        QFETCH(long, cursor);
        QFETCH(Selection, expected);

        Fixture f(text, options);
        f.setFind(search);
        f.moveCursorTo(cursor);
        QTest::mouseClick(f.widget<QPushButton>("findButton"), Qt::LeftButton);
        if (expected == NoMatch) {
            // On no match the selection stays collapsed at the starting cursor.
            QCOMPARE(f.selection(), Selection(cursor, cursor));
            QVERIFY(f.feedback().contains(QStringLiteral("#ff0000")));
            QCOMPARE(plainFeedback(f.feedback()), QStringLiteral("no match found"));
        } else {
            QCOMPARE(f.selection(), expected);
            QCOMPARE(f.feedback(), QString());
        }
    }

    void emptyMatchesInALongScriptAreQuick_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("up");
        QTest::addColumn<long>("cursor");
        QTest::addColumn<Selection>("expected");

        // The plain long script is 900000 characters long.
        const long end = longScript().size();
        QTest::newRow("anchor alone") << longScript() << "^" << false << 0L << NoMatch;
        QTest::newRow("anchor alone, up") << longScript() << "^" << true << end << NoMatch;
        // "xx" goes in at end - 3, so it occupies end - 3 to end - 1 in a text of end + 2
        // characters.
        QTest::newRow("lone match near the end") << longScript(QStringLiteral("xx"), -3) << "x*" << false << 0L
                                                 << Selection{end - 3, end - 1};
        // Searching up meets the last "x" first; the match ends where that search began.
        QTest::newRow("lone match near the start, up") << longScript(QStringLiteral("xx"), 3) << "x*" << true
                                                       << end + 2 << Selection{4, 5};
    }

    void emptyMatchesInALongScriptAreQuick()
    {
        QFETCH(QString, text);
        QFETCH(QString, search);
        QFETCH(bool, up);
        QFETCH(long, cursor);
        QFETCH(Selection, expected);

        Fixture f(text, Options{false, false, true, up});
        f.setFind(search);
        f.moveCursorTo(cursor);
        QElapsedTimer timer;
        timer.start();
        QTest::mouseClick(f.widget<QPushButton>("findButton"), Qt::LeftButton);
        const qint64 elapsed = timer.elapsed();
        if (expected == NoMatch) {
            QCOMPARE(f.selection(), Selection(cursor, cursor));
            QCOMPARE(plainFeedback(f.feedback()), QStringLiteral("no match found"));
        } else {
            QCOMPARE(f.selection(), expected);
            QCOMPARE(f.feedback(), QString());
        }
        // A step per empty match took seconds; the pass takes tens of milliseconds. The
        // bound leaves room for a machine busy with other work.
        QVERIFY2(elapsed < ScaledMs(1000), qPrintable(QStringLiteral("took %1 ms").arg(elapsed)));
    }

    void noMatchKeepsTheSelection()
    {
        Fixture f(QStringLiteral("abc def"));
        f.editor.setSelection(0, 4, 0, 7);
        f.setFind(QStringLiteral("zzz"));
        f.form->find();
        QCOMPARE(f.selection(), Selection(4, 7));
        QCOMPARE(plainFeedback(f.feedback()), QStringLiteral("no match found"));
        f.setFind(QStringLiteral("abc"));
        // A later successful find clears the old no-match feedback.
        f.form->find();
        QCOMPARE(f.feedback(), QString());
    }

    void findPreviousAfterFindNext_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<Options>("options");
        QTest::newRow("exact") << "ab" << Options{};
        QTest::newRow("other case") << "AB" << Options{};
        QTest::newRow("regular expression") << "a." << Options{false, false, true};
    }

    void findPreviousAfterFindNext()
    {
        QFETCH(QString, search);
        QFETCH(Options, options);
        Fixture f(QStringLiteral("ab ab ab ab"), options);
        f.setFind(search);
        // Three finds from the start land on the third "ab" at 6; finding back from the first "ab"
        // wraps to the last one at 9. The rows show that a case-insensitive match and a regex
        // match step back in the same way.
        f.form->findNext();
        f.form->findNext();
        f.form->findNext();
        QCOMPARE(f.selection(), Selection(6, 8));
        f.form->findPrev();
        QCOMPARE(f.selection(), Selection(3, 5));
        f.form->findPrev();
        QCOMPARE(f.selection(), Selection(0, 2));
        f.form->findPrev();
        QCOMPARE(f.selection(), Selection(9, 11));
    }

    void replaceSkipsAMatchThatDiffersInCase()
    {
        Fixture f(QStringLiteral("ABC abc ABC"));
        f.setFind(QStringLiteral("abc"));
        f.setReplace(QStringLiteral("xyz"));
        f.form->find();
        QCOMPARE(f.selection(), Selection(0, 3));
        // The search ignores case, yet replace leaves the selected "ABC" alone because it differs
        // from "abc", and only moves on to the next match at 4.
        f.form->replace();
        QCOMPARE(f.editor.text(), QStringLiteral("ABC abc ABC"));
        QCOMPARE(f.selection(), Selection(4, 7));
        f.form->replace();
        QCOMPARE(f.editor.text(), QStringLiteral("ABC xyz ABC"));
        QCOMPARE(f.selection(), Selection(8, 11));
    }

    void replaceUpNeverMatchesInsideTheReplacement()
    {
        // The search is case sensitive and runs up. After "a" at 2 becomes "aa", the next match
        // must be the "a" at 0, not one inside the new text.
        Fixture f(QStringLiteral("a a"), Options{true, false, false, true});
        f.setFind(QStringLiteral("a"));
        f.setReplace(QStringLiteral("aa"));
        f.moveCursorTo(3);
        f.form->find();
        QCOMPARE(f.selection(), Selection(2, 3));
        f.form->replace();
        QCOMPARE(f.editor.text(), QStringLiteral("a aa"));
        QCOMPARE(f.selection(), Selection(0, 1));
    }

    void replaceAll_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<Options>("options");
        QTest::addColumn<long>("cursor");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("count");

        const Options up{false, false, false, true};
        QTest::newRow("a by b") << "a a a" << "a" << "b" << Options{} << 0L << "b b b" << 3;
        QTest::newRow("a by aa") << "a a a" << "a" << "aa" << Options{} << 0L << "aa aa aa" << 3;
        QTest::newRow("a by aa, up") << "a a a" << "a" << "aa" << up << 5L << "aa aa aa" << 3;
        QTest::newRow("a by aa, from the middle") << "a x a x a" << "a" << "aa" << Options{} << 3L << "aa x aa x aa" << 3;
        QTest::newRow("a by aa, up from the middle") << "a x a x a" << "a" << "aa" << up << 5L << "aa x aa x aa" << 3;
        // The "a" inside each "bab" is never matched again, so exactly three replacements are
        // made.
        QTest::newRow("a by bab") << "aaa" << "a" << "bab" << Options{} << 0L << "babbabbab" << 3;
        // Replacing a match with the same text still counts each occurrence.
        QTest::newRow("same text") << "ab ab" << "ab" << "ab" << Options{} << 0L << "ab ab" << 2;
        QTest::newRow("by nothing") << "a-a-a" << "a" << "" << Options{} << 0L << "--" << 3;
        QTest::newRow("by nothing, back to back") << "aaa" << "a" << "" << Options{} << 0L << "" << 3;
        QTest::newRow("by nothing, pairs back to back") << "abab" << "ab" << "" << Options{} << 0L << "" << 2;
        // Starting at 2 still replaces all four, so Replace All covers the text before the cursor
        // as well.
        QTest::newRow("by nothing, back to back from the middle") << "aaaa" << "a" << "" << Options{} << 2L << "" << 4;
        QTest::newRow("by nothing, back to back, up") << "aaa" << "a" << "" << up << 3L << "" << 3;
        QTest::newRow("by nothing, regular expression") << "a.aa.a" << "a.a" << "" << Options{false, false, true} << 0L << "" << 2;
        // Although the search ignores case, only the matches that equal the search text exactly
        // are replaced.
        QTest::newRow("other case left alone") << "ABC abc Abc abc" << "abc" << "x" << Options{} << 0L << "ABC x Abc x" << 2;
        // Each match "a1" or "a2" differs from the pattern text itself, so nothing is replaced and
        // the count is 0.
        QTest::newRow("regular expression matches differ") << "a1 a2" << "a[0-9]" << "b" << Options{false, false, true} << 0L << "a1 a2" << 0;
        QTest::newRow("empty matches") << "abxxc" << "x*" << "y" << Options{false, false, true} << 0L << "abxxc" << 0;
        QTest::newRow("whole words") << "cat concat cat" << "cat" << "dog" << Options{false, true} << 0L << "dog concat dog" << 2;
    }

    void replaceAll()
    {
        QFETCH(QString, text);
        QFETCH(QString, search);
        QFETCH(QString, replacement);
        QFETCH(Options, options);
        QFETCH(long, cursor);
        QFETCH(QString, expected);
        QFETCH(int, count);

        Fixture f(text, options);
        f.setFind(search);
        f.setReplace(replacement);
        f.moveCursorTo(cursor);
        // A find beforehand makes the selection that enables the Replace All button.
        f.form->find();
        QTest::mouseClick(f.widget<QPushButton>("replaceAllButton"), Qt::LeftButton);
        QCOMPARE(f.editor.text(), expected);
        QVERIFY(f.feedback().contains(QStringLiteral("green")));
        QCOMPARE(plainFeedback(f.feedback()), QStringLiteral("Replaced %1 occurrence(s)").arg(count));
    }

    // The search text is compared with the match before it is replaced, so the lone
    // match of x*, "xx", stays; what counts is that going round the empty matches is quick.
    void replaceAllOverEmptyMatchesInALongScriptIsQuick()
    {
        const QString text = longScript(QStringLiteral("xx"), -3);
        Fixture f(text, Options{false, false, true});
        f.setFind(QStringLiteral("x*"));
        f.setReplace(QStringLiteral("y"));
        f.form->find();
        // text.size() is 900002, so the lone "xx" runs from 899997 to 899999.
        QCOMPARE(f.selection(), Selection(text.size() - 5, text.size() - 3));
        QElapsedTimer timer;
        timer.start();
        QTest::mouseClick(f.widget<QPushButton>("replaceAllButton"), Qt::LeftButton);
        const qint64 elapsed = timer.elapsed();
        QCOMPARE(f.editor.text(), text);
        QCOMPARE(plainFeedback(f.feedback()), QStringLiteral("Replaced 0 occurrence(s)"));
        // A step per empty match took seconds; the pass takes tens of milliseconds. The
        // bound leaves room for a machine busy with other work.
        QVERIFY2(elapsed < ScaledMs(1000), qPrintable(QStringLiteral("took %1 ms").arg(elapsed)));
    }

    void replaceAllIsOneUndoStep_data()
    {
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a by aa") << "aa" << "aa\nb aa\nc aa aa\n";
        QTest::newRow("a by nothing") << "" << "\nb \nc  \n";
    }

    void replaceAllIsOneUndoStep()
    {
        QFETCH(QString, replacement);
        QFETCH(QString, expected);
        // The Fixture clears the modified flag, so one undo is expected to restore both the text
        // and that flag.
        const QString original = QStringLiteral("a\nb a\nc a a\n");
        Fixture f(original);
        f.setFind(QStringLiteral("a"));
        f.setReplace(replacement);
        f.form->find();
        f.form->replaceAll();
        QCOMPARE(f.editor.text(), expected);
        f.editor.undo();
        QCOMPARE(f.editor.text(), original);
        QVERIFY(!f.editor.isModified());
    }

    // Every change of the text reaches all that follows it (the window's marks, its
    // recovery copy, the lexer), so a replacement per match made Replace All of 20 000
    // matches, and its undo, take minutes. However many matches, the text changes once
    // each way, and the last replacement is selected.
    void replaceAllChangesTheTextOnce_data()
    {
        QTest::addColumn<bool>("up");
        QTest::newRow("down") << false;
        QTest::newRow("up") << true;
    }

    void replaceAllChangesTheTextOnce()
    {
        QFETCH(bool, up);
        QString original;
        QString expected;
        for (int line = 0; line < 2000; ++line) {
            original += QStringLiteral("y = math.sin(%1)\n").arg(line);
            expected += QStringLiteral("y = math.cosh(%1)\n").arg(line);
        }
        Fixture f(original, Options{false, false, false, up});
        f.setFind(QStringLiteral("math.sin"));
        f.setReplace(QStringLiteral("math.cosh"));
        f.moveCursorTo(up ? original.size() : 0);
        f.form->find();
        int changes = 0;
        // Counts only the insert and delete notifications; a limit of two allows one deletion and
        // one insertion.
        connect(&f.editor, &QsciScintillaBase::SCN_MODIFIED, this, [&](int, int type) {
            if (type & (QsciScintillaBase::SC_MOD_INSERTTEXT | QsciScintillaBase::SC_MOD_DELETETEXT))
                ++changes;
        });
        f.form->replaceAll();
        QCOMPARE(f.editor.text(), expected);
        QCOMPARE(plainFeedback(f.feedback()), QStringLiteral("Replaced 2000 occurrence(s)"));
        QVERIFY2(changes <= 2, qPrintable(QString::number(changes)));
        const long first = up ? 4 : expected.size() - 16;
        QCOMPARE(f.selection(), Selection(first, first + 9));
        changes = 0;
        f.editor.undo();
        QCOMPARE(f.editor.text(), original);
        QVERIFY2(changes <= 2, qPrintable(QString::number(changes)));
    }

    void replacingARunningScriptIsRefused_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("replace") << "replaceButton";
        QTest::newRow("replace all") << "replaceAllButton";
    }

    void replacingARunningScriptIsRefused()
    {
        QFETCH(QString, button);
        const QString original = QStringLiteral("a a a");
        Fixture f(original);
        f.setFind(QStringLiteral("a"));
        f.setReplace(QStringLiteral("b"));
        f.form->find();
        // A read-only editor makes both buttons refuse with the running-script message.
        f.editor.setReadOnly(true);
        QTest::mouseClick(f.widget<QPushButton>(qPrintable(button)), Qt::LeftButton);
        QCOMPARE(f.editor.text(), original);
        QVERIFY(!f.editor.isModified());
        QVERIFY(f.feedback().contains(QStringLiteral("#ff0000")));
        QCOMPARE(plainFeedback(f.feedback()), QStringLiteral("The script can not be changed while it runs."));
    }

    void regularExpressionErrorShownAndCleared()
    {
        Fixture f(QStringLiteral("(x)"));
        f.setFind(QStringLiteral("("));
        QCOMPARE(f.feedback(), QString());
        // Checking the box validates the text already present, and each later edit validates it
        // again.
        f.check("regexCheckBox", true);
        // The error shown is expected to be QRegExp's own text for the pattern.
        const QString error = QRegExp(QStringLiteral("(")).errorString();
        QVERIFY(!error.isEmpty());
        QVERIFY(f.feedback().contains(QStringLiteral("#ff0000")));
        QCOMPARE(plainFeedback(f.feedback()), error);
        f.setFind(QStringLiteral("(x)"));
        QCOMPARE(f.feedback(), QString());
        f.setFind(QStringLiteral("(x"));
        QCOMPARE(plainFeedback(f.feedback()), error);
        // Turning regular expressions off clears the error.
        f.check("regexCheckBox", false);
        QCOMPARE(f.feedback(), QString());
    }

    void nothingHappensWithoutAnEditor()
    {
        FindReplaceForm form;
        form.findChild<QLineEdit *>(QStringLiteral("textToFind"))->setText(QStringLiteral("a"));
        // Without an attached editor none of these calls writes any feedback.
        form.find(true);
        form.replace();
        form.replaceAll();
        QCOMPARE(form.findChild<QLabel *>(QStringLiteral("errorLabel"))->text(), QString());
    }

    void settingsRoundTrip()
    {
        QTemporaryDir dir;
        QSettings settings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        {
            // The Fixture is destroyed before the values are read back, which shows that they
            // persist in the QSettings object.
            Fixture f(QString(), Options{true, true, true, true});
            f.setFind(QStringLiteral("needle"));
            f.setReplace(QStringLiteral("thread"));
            f.dialog.storeSettings(settings, QStringLiteral("FindReplaceDialog"));
        }
        QCOMPARE(settings.value(QStringLiteral("FindReplaceDialog/textToFind")).toString(), QStringLiteral("needle"));
        QCOMPARE(settings.value(QStringLiteral("FindReplaceDialog/upRadio")).toBool(), true);
        QCOMPARE(settings.value(QStringLiteral("FindReplaceDialog/downRadio")).toBool(), false);

        FindReplaceDialog restored;
        restored.loadSettings(settings, QStringLiteral("FindReplaceDialog"));
        FindReplaceForm *form = restored.form();
        QCOMPARE(form->findChild<QLineEdit *>(QStringLiteral("textToFind"))->text(), QStringLiteral("needle"));
        QCOMPARE(form->findChild<QLineEdit *>(QStringLiteral("textToReplace"))->text(), QStringLiteral("thread"));
        QVERIFY(form->findChild<QRadioButton *>(QStringLiteral("upRadioButton"))->isChecked());
        QVERIFY(!form->findChild<QRadioButton *>(QStringLiteral("downRadioButton"))->isChecked());
        for (const char *box : {"caseCheckBox", "wholeCheckBox", "regexCheckBox"})
            QVERIFY2(form->findChild<QCheckBox *>(QString::fromLatin1(box))->isChecked(), box);
        // The restored search text enables the Find button.
        QVERIFY(form->findChild<QPushButton *>(QStringLiteral("findButton"))->isEnabled());
    }

    void settingsDefaults()
    {
        QTemporaryDir dir;
        QSettings settings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        Fixture f(QString(), Options{true, true, true, true});
        f.setFind(QStringLiteral("("));
        // Loading from an empty file puts every widget back to its default. This overwrites the
        // Fixture's options and the "(" text, and clears the feedback.
        f.dialog.loadSettings(settings, QStringLiteral("FindReplaceDialog"));
        QCOMPARE(f.widget<QLineEdit>("textToFind")->text(), QString());
        QVERIFY(f.widget<QRadioButton>("downRadioButton")->isChecked());
        QVERIFY(!f.widget<QRadioButton>("upRadioButton")->isChecked());
        for (const char *box : {"caseCheckBox", "wholeCheckBox", "regexCheckBox"})
            QVERIFY2(!f.widget<QCheckBox>(box)->isChecked(), box);
        QVERIFY(!f.widget<QPushButton>("findButton")->isEnabled());
        QCOMPARE(f.feedback(), QString());
    }

    void storedRegularExpressionIsValidated()
    {
        QTemporaryDir dir;
        QSettings settings(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        // Writing the keys directly shows that a loaded pattern is validated and gets red
        // feedback.
        settings.setValue(QStringLiteral("G/textToFind"), QStringLiteral("a(b"));
        settings.setValue(QStringLiteral("G/regexpCheck"), true);
        FindReplaceDialog dialog;
        dialog.loadSettings(settings, QStringLiteral("G"));
        QVERIFY(dialog.form()->findChild<QLabel *>(QStringLiteral("errorLabel"))->text().contains(QStringLiteral("#ff0000")));
    }

    void findDialogHidesTheReplaceControls()
    {
        QWidget owner;
        FindDialog dialog(&owner);
        // The dialog is shown so that the visibility checks below mean something.
        dialog.show();
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Find"));
        for (const char *name : {"replaceLabel", "textToReplace", "replaceButton", "replaceAllButton"})
            QVERIFY2(!dialog.findChild<QWidget *>(QString::fromLatin1(name))->isVisible(), name);
        for (const char *name : {"textToFind", "findButton", "closeButton", "regexCheckBox"})
            QVERIFY2(dialog.findChild<QWidget *>(QString::fromLatin1(name))->isVisible(), name);
    }

    void closeHidesAndKeepsTheState()
    {
        QWidget owner;
        FindReplaceDialog dialog(&owner);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Find/Replace"));
        dialog.show();
        auto *textToFind = dialog.findChild<QLineEdit *>(QStringLiteral("textToFind"));
        textToFind->setText(QStringLiteral("kept"));
        // Close only hides the dialog; the widget survives and its text is still there when it is
        // shown again.
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("closeButton")), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        dialog.show();
        QCOMPARE(textToFind->text(), QStringLiteral("kept"));
    }

    void dialogFindSlotsSearchInBothDirections()
    {
        QsciScintilla editor;
        editor.setText(QStringLiteral("ab ab ab"));
        FindDialog dialog;
        dialog.attachEditor(&editor);
        dialog.findChild<QLineEdit *>(QStringLiteral("textToFind"))->setText(QStringLiteral("ab"));
        // The slots of FindDialog search the attached editor even though the dialog is never
        // shown.
        dialog.findNext();
        dialog.findNext();
        QCOMPARE(editor.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART), 3L);
        dialog.findPrev();
        QCOMPARE(editor.SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART), 0L);
        QVERIFY(!dialog.isVisible());
    }
};

QTEST_MAIN(TestFindReplace)
#include "tst_findreplace.moc"

/*
 * Tests the main window's two search dialogs: each menu action shows its own non-modal dialog,
 * Find next and Find previous search with the find-only dialog's text without showing any dialog,
 * replace-all rewrites the editor, and the find-only dialog opens clear of the caret and of a
 * match. The helpers find the dialogs among the window's children, so each test builds a fresh
 * window and reaches its dialogs through it. A dialog gets its pattern from the line edit named
 * textToFind, set directly as if typed.
 */
#include "finddialog.h"
#include "findplacement.h"
#include "findreplacedialog.h"
#include "findreplaceform.h"
#include "myscintilla.h"
#include "windowmain.h"

#include <QAction>
#include <QLineEdit>
#include <QScreen>
#include <QTest>

namespace {

// The tests expect a single FindDialog among the window's children; findChild returns null when
// there is none.
FindDialog *findOnly(const WindowMain &window)
{
    return window.findChild<FindDialog *>();
}

// The find-and-replace dialog is the one that is not also a find-only dialog.
FindReplaceDialog *findAndReplace(const WindowMain &window)
{
    // Asking for the base type also yields the find-only dialog, which the cast tells apart and
    // skips.
    for (FindReplaceDialog *dialog : window.findChildren<FindReplaceDialog *>()) {
        if (!qobject_cast<FindDialog *>(dialog))
            return dialog;
    }
    return nullptr;
}

void setSearchText(FindReplaceDialog *dialog, const QString &text)
{
    dialog->findChild<QLineEdit *>(QStringLiteral("textToFind"))->setText(text);
}

long selectionStart(const MyScintilla *editor)
{
    // After a find the match is selected, so this is the position where the match begins.
    return editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
}

} // namespace

class TestWindowFind : public QObject
{
    Q_OBJECT

private slots:
    void actionsShowTheirOwnDialog()
    {
        WindowMain window;
        window.show();
        QVERIFY(findOnly(window));
        QVERIFY(findAndReplace(window));
        // Two dialogs of the base type: the find-only one and the find-and-replace one.
        QCOMPARE(window.findChildren<FindReplaceDialog *>().size(), 2);

        window.form().actionFind->trigger();
        QVERIFY(findOnly(window)->isVisible());
        QVERIFY(!findAndReplace(window)->isVisible());
        QVERIFY(!findOnly(window)->isModal());
        QCOMPARE(findOnly(window)->windowTitle(), QStringLiteral("Find"));

        window.form().actionFind_and_replace->trigger();
        QVERIFY(findAndReplace(window)->isVisible());
        QVERIFY(!findAndReplace(window)->isModal());
        QCOMPARE(findAndReplace(window)->windowTitle(), QStringLiteral("Find/Replace"));
    }

    void findNextAndPreviousUseTheFindDialogWithoutShowingIt()
    {
        WindowMain window;
        window.show();
        MyScintilla *editor = window.form().scintilla;
        editor->setText(QStringLiteral("one two one two one"));
        editor->setCursorPosition(0, 0);
        setSearchText(findOnly(window), QStringLiteral("one"));
        setSearchText(findAndReplace(window), QStringLiteral("two"));

        // From position 0 the first search selects the "one" at 0 and the second the "one" at 8;
        // the other dialog's "two" would have given 4, so the pattern comes from the find-only
        // dialog.
        window.form().actionFind_next->trigger();
        window.form().actionFind_next->trigger();
        QCOMPARE(editor->selectedText(), QStringLiteral("one"));
        QCOMPARE(selectionStart(editor), 8L);
        window.form().actionFind_previous->trigger();
        QCOMPARE(selectionStart(editor), 0L);
        QVERIFY(!findOnly(window)->isVisible());
        QVERIFY(!findAndReplace(window)->isVisible());
    }

    void findAndReplaceWorksOnTheEditor()
    {
        WindowMain window;
        window.show();
        MyScintilla *editor = window.form().scintilla;
        editor->setText(QStringLiteral("local a = a + a\n"));
        FindReplaceDialog *dialog = findAndReplace(window);
        setSearchText(dialog, QStringLiteral("a"));
        dialog->findChild<QLineEdit *>(QStringLiteral("textToReplace"))->setText(QStringLiteral("b"));
        dialog->findNext();
        dialog->form()->replaceAll();
        // Every "a" is replaced, including the one inside "local", so the search is not limited to
        // whole words.
        QCOMPARE(editor->text(), QStringLiteral("locbl b = b + b\n"));
    }

    // The dialog opens where it hides neither the caret nor, after a search, the match,
    // even when the user has moved it over the middle of the text.
    void dialogLeavesCaretAndMatchInView()
    {
        WindowMain window;
        window.setGeometry(0, 0, 780, 560);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        MyScintilla *editor = window.form().scintilla;
        QString text;
        // The target sits far below the first screen, so finding it must scroll the editor.
        for (int line = 0; line < 3000; ++line)
            text += line == 2000 ? QStringLiteral("target\n") : QStringLiteral("line %1\n").arg(line);
        editor->setText(text);
        // The caret in the middle of the text, where a dialog centred on the window goes.
        const int middleLine = editor->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN) / 2;
        editor->setCursorPosition(middleLine, 3);
        const long caretPosition = editor->positionFromLineIndex(middleLine, 3);
        // Compared with the dialog's frame geometry, so the rectangle must be in the same
        // coordinates.
        const QRect caret = findplacement::textRect(*editor, caretPosition, caretPosition);

        window.form().actionFind->trigger();
        FindDialog *dialog = findOnly(window);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QVERIFY(!dialog->frameGeometry().intersects(caret));
        QVERIFY(dialog->screen()->availableGeometry().contains(dialog->frameGeometry()));

        const QRect textArea = findplacement::textArea(*editor);
        // The dialog is moved over the vertical middle of the text, where a scrolled-to match
        // would otherwise land.
        dialog->move(textArea.left(), textArea.center().y() - dialog->height() / 2);
        setSearchText(dialog, QStringLiteral("target"));
        dialog->findNext();
        QCOMPARE(editor->selectedText(), QStringLiteral("target"));
        // Six is the length of "target".
        const QRect match = findplacement::textRect(*editor, selectionStart(editor), selectionStart(editor) + 6);
        QVERIFY(textArea.contains(match));
        QVERIFY(!dialog->frameGeometry().intersects(match));
    }
};

QTEST_MAIN(TestWindowFind)
#include "tst_windowfind.moc"

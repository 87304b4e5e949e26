// The main window's action handlers other than Run and Stop.

#include "windowmain.h"

#include "finddialog.h"
#include "libraryreference.h"
#include "luacompletion.h"
#include "myscintilla.h"

#include <QApplication>
#include <QKeyEvent>

// Indent and unindent go through the editor's own Tab handling, which works on whole
// selected lines because tab-indents is on.
void WindowMain::pressKeyInEditor(Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString());
    QCoreApplication::sendEvent(ui.scintilla, &press);
}

void WindowMain::on_actionIndent_triggered()
{
    pressKeyInEditor(Qt::Key_Tab);
}

void WindowMain::on_actionUnindent_triggered()
{
    pressKeyInEditor(Qt::Key_Backtab);
}

void WindowMain::on_actionUndo_triggered()
{
    ui.scintilla->undo();
}

void WindowMain::on_actionRedo_triggered()
{
    ui.scintilla->redo();
}

// Closing goes through closeEvent, which asks about unsaved changes.
void WindowMain::on_actionQuit_triggered()
{
    close();
}

// The clipboard entries act on whichever text has the keyboard: the editor, the
// console or a field of a dialog; each has slots of these names.
static void invokeOnFocusedText(const char *slot)
{
    if (QWidget *focused = QApplication::focusWidget())
        QMetaObject::invokeMethod(focused, slot);
}

void WindowMain::on_actionCut_triggered()
{
    invokeOnFocusedText("cut");
}

void WindowMain::on_actionCopy_triggered()
{
    invokeOnFocusedText("copy");
}

void WindowMain::on_actionPaste_triggered()
{
    invokeOnFocusedText("paste");
}

void WindowMain::on_actionSelect_all_triggered()
{
    invokeOnFocusedText("selectAll");
}

void WindowMain::on_actionClear_console_triggered()
{
    ui.console->Clear();
}

void WindowMain::on_actionGo_to_line_triggered()
{
    int line = 0;
    int index = 0;
    ui.scintilla->getCursorPosition(&line, &index);
    const std::optional<int> chosen = dialogs.askNumber(
        this, {QStringLiteral("Go to line"), QStringLiteral("Line number:"), line + 1, 1, ui.scintilla->lines()});
    if (!chosen)
        return;
    ui.scintilla->showLine(*chosen - 1);
    ui.scintilla->setFocus();
}

// A window that is already open stays where it is and comes to the front.
static void showWindow(QWidget *window)
{
    window->show();
    window->raise();
    window->activateWindow();
}

void WindowMain::on_actionFunction_help_triggered()
{
    showWindow(&helpWindow);
}

// The entry of the function under the editor's caret when the editor has the
// keyboard and the name has one; the start page otherwise.
void WindowMain::on_actionContext_help_triggered()
{
    QString page;
    if (ui.scintilla->hasFocus()) {
        int line = 0;
        int index = 0;
        ui.scintilla->getCursorPosition(&line, &index);
        page = libraryReference().helpPage(completion->qualifiedNameAt(line, index));
    }
    helpWindow.showPage(page.isEmpty() ? WindowFunctionHelp::StartPage : page);
    showWindow(&helpWindow);
}

void WindowMain::on_actionAbout_triggered()
{
    showWindow(&aboutWindow);
}

void WindowMain::on_actionFind_triggered()
{
    showWindow(findDialog);
}

void WindowMain::on_actionFind_and_replace_triggered()
{
    showWindow(findReplaceDialog);
}

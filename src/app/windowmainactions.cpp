// The main window's action handlers other than Run and Stop.

#include "windowmain.h"

#include "finddialog.h"
#include "myscintilla.h"

#include <QCoreApplication>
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

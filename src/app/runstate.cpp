/*
 * Turns a RunState into the enabled state of the window's actions, the Recent files submenu, the
 * editor's read-only flag and the variable and call-stack widgets, so each is usable only in the
 * states where it makes sense.
 */
#include "runstate.h"

#include "myscintilla.h"
#include "windowmainform.h"

#include <QAction>
#include <QMenu>
#include <QTableWidget>
#include <QTreeWidget>

namespace {

// Commands that change the script or the interpreter under a running script.
void applyIdleOnlyCommands(const WindowMainForm &form, bool idle)
{
    for (QAction *action : {form.actionNew, form.actionLoad, form.actionSave, form.actionSave_As,
                            form.actionRun, form.actionProfile, form.actionDebug, form.actionReset_Lua})
        action->setEnabled(idle);
    form.menuRecent_files->setEnabled(idle);
    // Read-only while a script runs or is halted, so the text cannot change under it.
    form.scintilla->setReadOnly(!idle);
}

void applyHaltedOnlyItems(const WindowMainForm &form, bool halted)
{
    for (QAction *action : {form.actionContinue, form.actionStepIn, form.actionStepOver, form.actionStepOut})
        action->setEnabled(halted);
    form.treeWidgetVariables->setEnabled(halted);
    form.tableWidgetCallStack->setEnabled(halted);
}

} // namespace

void applyRunState(const WindowMainForm &form, RunState state)
{
    applyIdleOnlyCommands(form, state == RunState::Idle);
    applyHaltedOnlyItems(form, state == RunState::Halted);
    // Stop works in both Running and Halted.
    form.actionStop->setEnabled(state != RunState::Idle);
    // Enabled in Idle and Halted, where a run to the caret can start or resume.
    form.actionRun_to_caret->setEnabled(state != RunState::Running);
    form.actionHalt->setEnabled(state == RunState::Running && form.actionDebug->isChecked());
}

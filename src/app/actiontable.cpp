/*
 * Builds the main window's actions from one table, which drives their creation, their texts,
 * shortcuts and tool tips, and the list of icon files. createActions makes each action as a child
 * of the window in table order and stores it in the form field its row names; assignActionTexts
 * walks the same table later and dereferences those fields without a check, so it must come after
 * createActions. assignEditorKeyTexts overwrites four of the texts assignActionTexts set, so it
 * belongs after it. actionIconFiles reads only the icon column.
 */
#include "actiontable.h"

#include "searchfolders.h"
#include "windowmainform.h"

#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QMainWindow>

#include <cstring>

namespace {

// One row per action; a null shortcut, tool tip or icon leaves that property unset. The action
// field is a pointer to a QAction* member of WindowMainForm, so the same loop can fill or read any
// field of the form.
struct ActionEntry
{
    QAction *WindowMainForm::*action;
    const char *objectName;
    const char *text;
    // Either key sequences separated by "; " or one of the standard key names in shortcutsOf;
    // "Cut" and "Ctrl+S" are read in different ways.
    const char *shortcut;
    const char *toolTip;
    const char *icon;
};

// Creation order matters: the actions are the window's first children in this order.
const ActionEntry actionEntries[] = {
    // Ctrl+O is the key desktop programs open files with; Ctrl+L stays the first.
    {&WindowMainForm::actionLoad, "actionLoad", "Load", "Ctrl+L; Ctrl+O", nullptr, nullptr},
    {&WindowMainForm::actionSave, "actionSave", "Save", "Ctrl+S", nullptr, nullptr},
    {&WindowMainForm::actionSave_As, "actionSave_As", "Save As", "Ctrl+Shift+S", nullptr, nullptr},
    {&WindowMainForm::actionAbout, "actionAbout", "About", nullptr, nullptr, nullptr},
    {&WindowMainForm::actionRun, "actionRun", "Run", "F5", "load and run Lua source code", "run.png"},
    {&WindowMainForm::actionStop, "actionStop", "Stop", "Shift+F5", "stop a running Lua script", "stop.png"},
    {&WindowMainForm::actionFunction_help, "actionFunction_help", "Function help", nullptr, nullptr, nullptr},
    {&WindowMainForm::actionSave_image, "actionSave_image", "Save image", nullptr, nullptr, nullptr},
    {&WindowMainForm::actionSave_data, "actionSave_data", "Save data", nullptr, nullptr, nullptr},
    {&WindowMainForm::actionDebug, "actionDebug", "Debug Off", nullptr,
     "Enable or disable LUA script debugging", "debug.png"},
    {&WindowMainForm::actionHalt, "actionHalt", "Halt", nullptr, "Halt Lua script execution", "halt.png"},
    // F5 is Run's key too; the two are never enabled at once.
    {&WindowMainForm::actionContinue, "actionContinue", "Continue", "F5",
     "Continue Lua script execution", "continue.png"},
    {&WindowMainForm::actionStepIn, "actionStepIn", "Step In", "F11",
     "Single step Lua script execution, step into functions", "step_in.png"},
    {&WindowMainForm::actionClear_all_breakpoints, "actionClear_all_breakpoints", "Clear all breakpoints",
     nullptr, nullptr, nullptr},
    {&WindowMainForm::actionStepOut, "actionStepOut", "Step Out", "Shift+F11",
     "Single step Lua script execution, step out of the current functions", "step_out.png"},
    {&WindowMainForm::actionStepOver, "actionStepOver", "Step Over", "F10",
     "Single step Lua script execution, step over functions", "step_over.png"},
    {&WindowMainForm::actionNew, "actionNew", "New", "Ctrl+N", nullptr, nullptr},
    {&WindowMainForm::actionReset_Lua, "actionReset_Lua", "Reset Lua", nullptr, nullptr, nullptr},
    {&WindowMainForm::actionFind_and_replace, "actionFind_and_replace", "Find and replace", "Ctrl+R", nullptr, nullptr},
    {&WindowMainForm::actionFind, "actionFind", "Find", "Ctrl+F", nullptr, nullptr},
    {&WindowMainForm::actionFind_next, "actionFind_next", "Find next", "Ctrl+G", "Find next", nullptr},
    {&WindowMainForm::actionIndent, "actionIndent", "Indent block", nullptr, nullptr, nullptr},
    {&WindowMainForm::actionUnindent, "actionUnindent", "Unindent block", nullptr, "Unindent block", nullptr},
    {&WindowMainForm::actionSave_image_2, "actionSave_image_2", "Save image", nullptr, nullptr, nullptr},
    {&WindowMainForm::actionSave_SVG, "actionSave_SVG", "Save SVG", nullptr, nullptr, nullptr},
    {&WindowMainForm::actionFind_previous, "actionFind_previous", "Find previous", "Ctrl+Shift+G", nullptr, nullptr},
    {&WindowMainForm::actionUndo, "actionUndo", "undo", nullptr, nullptr, nullptr},
    {&WindowMainForm::actionRedo, "actionRedo", "redo", nullptr, nullptr, nullptr},
    {&WindowMainForm::actionQuit, "actionQuit", "Quit", "Ctrl+Q", nullptr, nullptr},
    // The clipboard keys of the platform (Shift+Del, Ctrl+Ins, Shift+Ins as well).
    {&WindowMainForm::actionCut, "actionCut", "Cut", "Cut", nullptr, nullptr},
    {&WindowMainForm::actionCopy, "actionCopy", "Copy", "Copy", nullptr, nullptr},
    {&WindowMainForm::actionPaste, "actionPaste", "Paste", "Paste", nullptr, nullptr},
    {&WindowMainForm::actionSelect_all, "actionSelect_all", "Select All", "SelectAll", nullptr, nullptr},
    {&WindowMainForm::actionClear_console, "actionClear_console", "Clear console", nullptr, nullptr, nullptr},
    {&WindowMainForm::actionGo_to_line, "actionGo_to_line", "Go to line", "Ctrl+J", nullptr, nullptr},
    {&WindowMainForm::actionContext_help, "actionContext_help", "Context help", "F1",
     "help on the function under the caret", nullptr},
    {&WindowMainForm::actionMemory_limit, "actionMemory_limit", "Memory limit...", nullptr,
     "the most memory a script may hold", nullptr},
    {&WindowMainForm::actionRun_to_caret, "actionRun_to_caret", "Run to caret", "Ctrl+F10",
     "Run or continue the script in debug mode until it reaches the caret's line", nullptr},
    {&WindowMainForm::actionProfile, "actionProfile", "Profile", "Ctrl+F5",
     "run the script and sample where it spends its time", nullptr},
    {&WindowMainForm::actionShow_heat, "actionShow_heat", "Show profile heat", nullptr,
     "show the share of the samples beside the lines of the last profiled run", nullptr},
};

// A shortcut is key sequences separated by "; ", or the name of a standard key.
QList<QKeySequence> shortcutsOf(const char *shortcut)
{
    // The names a shortcut column may use for a platform standard key; keyBindings gives every
    // binding the platform has for the key, so one row can register several sequences.
    static const struct
    {
        const char *name;
        QKeySequence::StandardKey key;
    } standardKeys[] = {{"Cut", QKeySequence::Cut},
                        {"Copy", QKeySequence::Copy},
                        {"Paste", QKeySequence::Paste},
                        {"SelectAll", QKeySequence::SelectAll}};
    // Only these four names are checked; a shortcut that matches none of them is parsed as text.
    for (const auto &standard : standardKeys) {
        if (std::strcmp(shortcut, standard.name) == 0)
            return QKeySequence::keyBindings(standard.key);
    }
    // "Ctrl+L; Ctrl+O" gives two sequences; setShortcuts makes the first, Ctrl+L, the primary one.
    return QKeySequence::listFromString(QLatin1String(shortcut));
}

} // namespace

// Sets only the object name and the icon; texts stay empty until assignActionTexts. With the
// window as parent, Qt deletes the actions together with the window.
void createActions(WindowMainForm &form, QMainWindow *window)
{
    for (const ActionEntry &entry : actionEntries) {
        auto *action = new QAction(window);
        action->setObjectName(QLatin1String(entry.objectName));
        // Rows without an icon file get no icon.
        if (entry.icon)
            action->setIcon(iconFromSearchPath(QLatin1String(entry.icon)));
        // The first row, for example, fills form.actionLoad.
        form.*entry.action = action;
    }
    // Debug and Show heat are the two checkable actions: Debug starts unchecked, Show heat
    // checked.
    form.actionDebug->setCheckable(true);
    form.actionDebug->setChecked(false);
    form.actionShow_heat->setCheckable(true);
    form.actionShow_heat->setChecked(true);
}

// Each field must already hold the action createActions made, or the dereference fails.
void assignActionTexts(WindowMainForm &form)
{
    for (const ActionEntry &entry : actionEntries) {
        QAction *action = form.*entry.action;
        action->setText(QLatin1String(entry.text));
        // Run and Continue both get F5 here; which one answers depends on which is enabled.
        if (entry.shortcut)
            action->setShortcuts(shortcutsOf(entry.shortcut));
        if (entry.toolTip)
            action->setToolTip(QLatin1String(entry.toolTip));
    }
}

// Must run after assignActionTexts, whose plain texts such as "Indent block" these replace; the
// part after the tab shows in the menu's shortcut column but registers no shortcut.
void assignEditorKeyTexts(WindowMainForm &form)
{
    form.actionIndent->setText(QStringLiteral("Indent block\tTab"));
    form.actionUnindent->setText(QStringLiteral("Unindent block\tShift+Tab"));
    form.actionUndo->setText(QStringLiteral("Undo\tCtrl+Z"));
    form.actionRedo->setText(QStringLiteral("Redo\tCtrl+Shift+Z"));
}

// One name per row with an icon, in table order: eight files, from "run.png" to "step_over.png".
QStringList actionIconFiles()
{
    QStringList files;
    for (const ActionEntry &entry : actionEntries) {
        if (entry.icon)
            files << QLatin1String(entry.icon);
    }
    return files;
}

// The debugger's commands and slots of the window, handed to the DebuggerPanel.

#include "windowmain.h"

#include "breakpointmargin.h"
#include "debuggerpanel.h"
#include "editorsetup.h"
#include "luathread.h"
#include "myscintilla.h"
#include "reportfailure.h"

#include <QTreeWidget>

#include <climits>

// Builds the panel from the form's widgets, the script thread, the result views and the editor
// markers. The lambda calls scriptBytes each time the panel invokes it, so the panel gets the
// editor's current text in the current encoding and not a copy taken here. The result goes into
// `debugger`, which the slots below use without a null check, so this must run before any of them
// can fire.
void WindowMain::setUpDebugger(const EditorMarkers &markers)
{
    const DebuggerWidgets widgets{ui.scintilla, ui.actionDebug, ui.splitterDebugInfo, ui.tabWidgetDebugInfo,
                                  ui.treeWidgetVariables, ui.tableWidgetCallStack, ui.tabWatch, ui.treeWidgetWatch,
                                  ui.tabWidget, ui.tabTable, ui.tabDiagram, ui.statusBar};
    debugger = new DebuggerPanel(widgets, luaThread.get(), &views, markers, [this] { return scriptBytes(); });
    // Margin clicks and variable-tree expansion reach the panel through the window's slots,
    // connected only once the panel exists.
    connect(ui.scintilla, &MyScintilla::marginClicked, this, &WindowMain::slotMarginClicked);
    connect(ui.treeWidgetVariables, &QTreeWidget::itemExpanded, this, &WindowMain::slotDebugInfoVariablesItemExpanded);
}

void WindowMain::on_actionDebug_triggered() { debugger->switchDebugMode(); }
// Each halt and step command is a direct call on the script thread, handed to reportFailure as a
// lambda that captures the window by reference.
void WindowMain::on_actionHalt_triggered() { reportFailure([&] { luaThread->Halt(); }); }
void WindowMain::on_actionContinue_triggered() { reportFailure([&] { luaThread->Continue(); }); }
void WindowMain::on_actionStepIn_triggered() { reportFailure([&] { luaThread->StepIn(); }); }
void WindowMain::on_actionStepOver_triggered() { reportFailure([&] { luaThread->StepOver(); }); }
void WindowMain::on_actionStepOut_triggered() { reportFailure([&] { luaThread->StepOut(); }); }
void WindowMain::on_actionClear_all_breakpoints_triggered() { debugger->breakpoints().clearAll(); }
void WindowMain::on_actionReset_Lua_triggered() { debugger->resetLua(); }

// Only a click in the marker margin toggles a breakpoint on the clicked line. Clicks in other
// margins, and the keyboard modifiers, are ignored.
void WindowMain::slotMarginClicked(int margin, int line, Qt::KeyboardModifiers)
{
    if (margin == MarkerMargin)
        debugger->breakpoints().toggle(line);
}

void WindowMain::slotDebugInfoVariablesItemExpanded(QTreeWidgetItem *item)
{
    debugger->expandVariable(item);
}

// The limit is shown and set in whole MiB. For example, a limit of 67108864 bytes shows as
// 67108864 / 1048576 = 64, and choosing 128 sets 128 * 1048576 = 134217728 bytes. The division
// truncates, so a limit that is not a whole number of MiB shows rounded down. Cancelling leaves
// the limit as it was.
void WindowMain::on_actionMemory_limit_triggered()
{
    constexpr std::size_t MiB = std::size_t(1) << 20;
    NumberRequest request;
    request.title = QStringLiteral("Memory limit");
    request.label = QStringLiteral("The most memory a script may hold, in MiB\n(beyond it an allocation fails with \"not enough memory\"):");
    // The clamp keeps a byte limit above INT_MAX MiB from overflowing the int the dialog takes. A
    // limit under 1 MiB shows as 0, below the dialog's minimum of 1.
    request.value = int(qMin<std::size_t>(luaThread->MemoryLimit() / MiB, std::size_t(INT_MAX)));
    request.minimum = 1;
    request.maximum = INT_MAX;
    if (const std::optional<int> chosen = dialogs.askNumber(this, request))
        luaThread->SetMemoryLimit(std::size_t(*chosen) * MiB);
}

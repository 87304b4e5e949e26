/*
 * Drives the debugger's pages beside the editor: the breakpoint margin, call stack, Variables and
 * Watch trees, value tips and each mode's splitter sizes. A halt arrives at showHalt, which reads
 * the stack, marks the halted line and fills variables and watches for frame 0; frameSelected
 * later changes selectedFrame and refreshes the same pages, and showRunEnd clears the marks.
 * Values are read only while halted, through QueryHalted, whose callback gets the Lua state and a
 * level that FrameLevel combines with selectedFrame. Watch expressions and sizes live in state,
 * handed in and out by restoreLayout and layout.
 */
#include "debuggerpanel.h"

#include "breakpointmargin.h"
#include "debuginfoview.h"
#include "debugvalues.h"
#include "diagramview.h"
#include "editorsetup.h"
#include "editortips.h"
#include "luathread.h"
#include "lualexer.h"
#include "myscintilla.h"
#include "qconsolewidget.h"
#include "reportfailure.h"
#include "resulttable.h"
#include "resultviews.h"
#include "tableplot.h"

#include <QAction>
#include <QFileInfo>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>

#include <optional>
#include <utility>

DebuggerPanel::DebuggerPanel(const DebuggerWidgets &widgets, LuaThread *thread, ResultViews *views,
                             const EditorMarkers &markers, std::function<QByteArray()> scriptBytes)
    : QObject(widgets.debugTabs)
    , ui(widgets)
    , thread(thread)
    , views(views)
    , currentLineMarker(markers.currentLine)
    , haltedLineMarker(markers.haltedLine)
    , frameLineMarker(markers.frameLine)
{
    QStatusBar *const status = ui.statusBar;
    // The script thread serves as the margin's breakpoint list, and the margin's status texts go
    // to the status bar.
    margin = new BreakpointMargin(ui.editor, thread, {markers.breakpoint, markers.breakpointSettings},
                                  std::move(scriptBytes), [status](const QString &text) { status->showMessage(text); });
    // A right click opens the settings dialog over the editor's window, but only in the marker
    // margin.
    connect(ui.editor, &MyScintilla::marginRightClicked, margin,
            [this](int clicked, int line, Qt::KeyboardModifiers) {
                if (clicked == MarkerMargin)
                    margin->editSettings(line, ui.editor->window());
            });
    // Margin tips come from the breakpoint settings, text tips from valueTip.
    new EditorTips(ui.editor, [this](int line) { return margin->settingsTip(line); },
                   [this](int line, int index) { return valueTip(line, index); });
    for (const char *name : {"string", "package", "os", "dia", "io", "array", "socket",
                             "coroutine", "string_ex", "crc", "math_ex", "gfx", "vgfx", "tab",
                             "bit", "sys", "math", "debug", "table", "_G", "_VERSION"})
        hiddenGlobals.insert(QString::fromLatin1(name));
    setUpPages();
    // The panel starts in debug-off mode, so the debug-off sizes apply.
    ui.splitter->setSizes(state.sizesDebugOff);
    connect(ui.runToCaretAction, &QAction::triggered, this, &DebuggerPanel::runToCaret);
    if (ui.console != nullptr)
        connect(ui.console, &QConsoleWidget::HaltedLineEntered, this, &DebuggerPanel::runConsoleLine);
}

DebuggerPanel::~DebuggerPanel() = default;

void DebuggerPanel::setUpPages()
{
    ui.callStack->setColumnCount(2);
    ui.callStack->setHorizontalHeaderLabels({QStringLiteral("function"), QStringLiteral("line")});
    setUpValueTree(ui.variables, {QStringLiteral("variable"), QStringLiteral("value"), QStringLiteral("type")});
    setUpCallStackTable(ui.callStack);

    QTreeWidget *watch = ui.watch;
    setUpValueTree(watch, {QStringLiteral("expression"), QStringLiteral("value"), QStringLiteral("type")});
    // Only the expression is edited, by a double click or by adding a watch.
    watch->setEditTriggers(QAbstractItemView::NoEditTriggers);
    watch->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *add = new QAction(QStringLiteral("Add watch"), watch);
    add->setObjectName(QStringLiteral("actionAddWatch"));
    auto *remove = new QAction(QStringLiteral("Remove watch"), watch);
    remove->setObjectName(QStringLiteral("actionRemoveWatch"));
    watch->addActions({add, remove});
    connect(add, &QAction::triggered, this, &DebuggerPanel::addWatch);
    connect(remove, &QAction::triggered, this, &DebuggerPanel::removeWatch);
    connect(watch, &QTreeWidget::itemChanged, this, &DebuggerPanel::watchEdited);
    connect(watch, &QTreeWidget::itemExpanded, this, &DebuggerPanel::expandWatch);
    addTableActions(watch, "actionPlotWatch", "actionShowWatchInTable");
    ui.variables->setContextMenuPolicy(Qt::ActionsContextMenu);
    addTableActions(ui.variables, "actionPlotVariable", "actionShowVariableInTable");
    // Only top-level items hold expressions; their children are table entries and stay read-only.
    connect(watch, &QTreeWidget::itemDoubleClicked, this, [watch](QTreeWidgetItem *item) {
        if (item->parent() == nullptr)
            watch->editItem(item, 0);
    });
    // A row picked in the call stack becomes the frame whose values the pages show.
    connect(ui.callStack, &QTableWidget::itemSelectionChanged, this, &DebuggerPanel::frameSelected);
}

// The panel sizes of the mode being left are remembered for the next switch to it.
void DebuggerPanel::showDebugMode(bool on)
{
    ui.debugAction->setText(on ? QStringLiteral("Debug On") : QStringLiteral("Debug Off"));
    (on ? state.sizesDebugOff : state.sizesDebugOn) = ui.splitter->sizes();
    ui.splitter->setSizes(on ? state.sizesDebugOn : state.sizesDebugOff);
    margin->showDebugMode(on);
}

void DebuggerPanel::switchDebugMode()
{
    // The action has already toggled, so its checked state is the mode asked for.
    const bool on = ui.debugAction->isChecked();
    // On refusal the check is put back, so action and thread agree.
    if (!reportFailure([&] { thread->SetDebugMode(on); })) {
        ui.debugAction->setChecked(!on);
        return;
    }
    showDebugMode(on);
    // Entering debug mode hands every margin breakpoint to the thread; a failure there is reported
    // but does not undo the switch.
    if (on)
        reportFailure([&] { margin->syncToScriptThread(); });
    ui.editor->window()->update();
}

void DebuggerPanel::resetLua()
{
    if (ui.debugAction->isChecked()) {
        // Leaving debug mode first puts back the debug-off sizes and marker colour.
        showDebugMode(false);
        ui.debugAction->setChecked(false);
    }
    ui.editor->window()->update();
    reportFailure([&] { thread->ResetLua(); });
}

DebuggerLayout DebuggerPanel::layout()
{
    (ui.debugAction->isChecked() ? state.sizesDebugOn : state.sizesDebugOff) = ui.splitter->sizes();
    return state;
}

void DebuggerPanel::restoreLayout(const DebuggerLayout &stored)
{
    state = stored;
    // The watch list comes with the layout, so the tree is refilled from it.
    showWatches();
    ui.splitter->setSizes(state.sizesDebugOff);
}

// While halted, the value of the name or dotted path under the mouse as the selected
// frame sees it; nothing in comments and strings, or for a name that holds nil.
QString DebuggerPanel::valueTip(int line, int index)
{
    // GetHaltedLine gives -1 while nothing is halted, and values can only be read during a halt.
    if (thread->GetHaltedLine() == -1)
        return QString();
    MyScintilla *const editor = ui.editor;
    const long position = editor->positionFromLineIndex(line, index);
    // The lexer style at the position tells comments and strings from code.
    if (LuaLexer::isCommentOrString(
            int(editor->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(position)))))
        return QString();
    const QString path = dottedPathAt(editor->text(line), index);
    if (path.isEmpty())
        return QString();
    QList<VariableEntry> values;
    try {
        // The path is read as a single watch expression in the selected frame.
        values = thread->QueryHalted([&](lua_State *state, int level) {
            return ReadWatches(state, FrameLevel(level, selectedFrame), {path});
        });
    } catch (const std::exception &) {
        // Gone on meanwhile: no tip.
    }
    if (values.isEmpty() || values.first().type.isEmpty() || values.first().type == QLatin1String("nil"))
        return QString();
    return path + QStringLiteral(" = ") + values.first().value;
}

namespace {

const QString HaltStatusPrefix = QStringLiteral("halted at ");

// A line of another file than the script is named with its file.
QString haltStatus(HaltCause cause, int line, const QString &file, bool ranToCaret)
{
    QString where = QStringLiteral("line %1").arg(line);
    if (!file.isEmpty())
        where += QStringLiteral(" of ") + QFileInfo(file).fileName();
    // Run to caret halts through a breakpoint, so only ranToCaret tells it apart.
    if (cause == HaltCause::Breakpoint && ranToCaret)
        return HaltStatusPrefix + where + QStringLiteral(" (run to caret)");
    switch (cause) {
    case HaltCause::Error:
        return HaltStatusPrefix + QStringLiteral("error");
    case HaltCause::Step:
        return HaltStatusPrefix + where + QStringLiteral(" (step)");
    case HaltCause::Halt:
        return HaltStatusPrefix + where + QStringLiteral(" (halt)");
    case HaltCause::Breakpoint:
        break;
    }
    return HaltStatusPrefix + where + QStringLiteral(" (breakpoint)");
}

// Three significant digits, as a person reads a time: 0.0123 s, 1.23 s, 45.6 s, 789 s.
QString secondsText(double seconds)
{
    // Format 'g' turns to exponent form from 1000 on, so from 100 up whole seconds are shown:
    // 1234.4 gives 1234.
    if (seconds >= 100)
        return QString::number(seconds, 'f', 0);
    return QString::number(seconds, 'g', 3);
}

QString runEndStatus(const LuaThread &thread)
{
    const QString seconds = secondsText(thread.LastRunSeconds());
    // Checked first, so a stopped run reads as stopped even if it also counts as failed.
    if (thread.LastRunWasStopped())
        return QStringLiteral("stopped after %1 s").arg(seconds);
    if (thread.LastRunFailed())
        return QStringLiteral("failed after %1 s").arg(seconds);
    return QStringLiteral("finished in %1 s").arg(seconds);
}

} // namespace

void DebuggerPanel::clearHaltedLine()
{
    ui.editor->markerDeleteAll(currentLineMarker);
    ui.editor->markerDeleteAll(haltedLineMarker);
    ui.editor->markerDeleteAll(frameLineMarker);
    // Only a halt message is cleared; any other message stays.
    if (ui.statusBar->currentMessage().startsWith(HaltStatusPrefix))
        ui.statusBar->clearMessage();
}

void DebuggerPanel::showRunEnd()
{
    clearHaltedLine();
    // The run-to entry leaves the list at run end whether or not it was reached.
    margin->dropRunToLine();
    // A console line's run is the console's to report.
    if (!thread->LastRunWasConsoleLine())
        ui.statusBar->showMessage(runEndStatus(*thread));
}

void DebuggerPanel::runToCaret()
{
    int line = 0;
    int index = 0;
    // The caret line is 0-based, as setRunToLine takes it.
    ui.editor->getCursorPosition(&line, &index);
    if (!ui.debugAction->isChecked()) {
        // Running to the caret needs debug mode, so it is switched on as a click would.
        ui.debugAction->setChecked(true);
        switchDebugMode();
    }
    // A failed switch has unchecked the action again, which ends the run to caret here, as does a
    // caret with no code after it.
    if (!ui.debugAction->isChecked() || !margin->setRunToLine(line))
        return;
    (thread->IsScriptActive() ? ui.continueAction : ui.runAction)->trigger();
}

void DebuggerPanel::forgetHaltValues()
{
    callStack.clear();
    ui.callStack->setRowCount(0);
    // Filling with nothing empties the tree but gives new roots, which expandVariable and
    // readChosenTable compare against.
    const VariablesRoots roots = fillVariablesTree(ui.variables, {}, {}, hiddenGlobals);
    variablesGlobalItem = roots.global;
    variablesLocalItem = roots.local;
    showWatches();
}

void DebuggerPanel::showHalt()
{
    const int line = thread->GetHaltedLine();
    const bool ranToCaret = margin->dropRunToLine() == line - 1;
    selectedFrame = 0;
    callStack.clear();
    {
        // Signals are blocked so selecting row 0 while filling does not reach frameSelected.
        const QSignalBlocker quiet(ui.callStack);
        if (reportFailure([&] { callStack = thread->GetCallStack(); })) {
            fillCallStackTable(ui.callStack, callStack, thread->GetHaltError());
            ui.callStack->selectRow(0);
        }
    }
    // value(0) is an empty entry when the stack could not be read, so no file is named.
    ui.statusBar->showMessage(haltStatus(thread->GetHaltCause(), line, callStack.value(0).file, ranToCaret));
    // Clears the old marks before the editor may switch document, since markers belong to the
    // document shown; the new marks follow.
    showPlaceOf(callStack.value(0));
    // Only a positive line has a place in the editor, at 0-based line - 1.
    if (line > 0) {
        ui.editor->setCursorPosition(line - 1, 0);
        ui.editor->markerAdd(line - 1, currentLineMarker);
        ui.editor->markerAdd(line - 1, haltedLineMarker);
    }
    ui.editor->ensureCursorVisible();
    ui.editor->update();
    showFrameVariables();
    showWatches();
}

// The marks of the last place shown go, in the document that shows them, before the
// editor may show another.
void DebuggerPanel::showPlaceOf(const CallStackEntry &frame)
{
    ui.editor->markerDeleteAll(currentLineMarker);
    ui.editor->markerDeleteAll(haltedLineMarker);
    ui.editor->markerDeleteAll(frameLineMarker);
    // openPlace may be unset; when set it is given the frame's file, which may switch the editor's
    // document.
    if (openPlace)
        openPlace(frame.file);
}

void DebuggerPanel::showFrameVariables()
{
    reportFailure([&] {
        // Locals come from the selected frame; globals do not depend on it.
        const QList<VariableEntry> locals = thread->GetLocalVariables(selectedFrame);
        const QList<VariableEntry> globals = thread->GetGlobalVariables();
        const VariablesRoots roots = fillVariablesTree(ui.variables, locals, globals, hiddenGlobals);
        // The roots are kept so expansion and table actions can tell a local path from a global
        // one.
        variablesGlobalItem = roots.global;
        variablesLocalItem = roots.local;
    });
}

// Evaluated in the selected frame while the script is halted; otherwise the
// expressions stand alone.
void DebuggerPanel::showWatches()
{
    QList<VariableEntry> values;
    if (!state.watches.isEmpty() && thread->GetHaltedLine() != -1)
        reportFailure([&] {
            values = thread->QueryHalted([&](lua_State *lua, int level) {
                return ReadWatches(lua, FrameLevel(level, selectedFrame), state.watches);
            });
        });
    // Signals are blocked so refilling the tree does not reach watchEdited as a user edit would.
    const QSignalBlocker quiet(ui.watch);
    fillWatchTree(ui.watch, state.watches, values);
}

void DebuggerPanel::addWatch()
{
    state.watches.append(QString());
    // Refilled first so the new entry's item exists to be opened for editing.
    showWatches();
    QTreeWidgetItem *item = ui.watch->topLevelItem(state.watches.size() - 1);
    ui.debugTabs->setCurrentWidget(ui.watchPage);
    ui.watch->setCurrentItem(item);
    ui.watch->editItem(item, 0);
}

void DebuggerPanel::removeWatch()
{
    QTreeWidgetItem *item = ui.watch->currentItem();
    // The current item may be a table entry under a watch, so the walk climbs to the watch itself.
    while (item != nullptr && item->parent() != nullptr)
        item = item->parent();
    const int index = item ? ui.watch->indexOfTopLevelItem(item) : -1;
    if (index < 0 || index >= state.watches.size())
        return;
    state.watches.removeAt(index);
    showWatches();
}

// An expression edited to nothing removes its watch.
void DebuggerPanel::watchEdited(QTreeWidgetItem *item, int column)
{
    const int index = ui.watch->indexOfTopLevelItem(item);
    // Only the expression column of a top-level item is a watch; other edits are ignored.
    if (column != 0 || index < 0 || index >= state.watches.size())
        return;
    const QString expression = item->text(0).trimmed();
    if (expression.isEmpty())
        state.watches.removeAt(index);
    else
        state.watches[index] = expression;
    // Not at once: the tree is still inside the edit that changed the item.
    QMetaObject::invokeMethod(this, [this] { showWatches(); }, Qt::QueuedConnection);
}

void DebuggerPanel::expandWatch(QTreeWidgetItem *item)
{
    const std::optional<WatchPath> path = unexpandedWatchPath(item);
    if (!path || path->watch < 0 || path->watch >= state.watches.size())
        return;
    // The watch index picks the expression; the path's keys lead from it down to the expanded
    // table.
    const QString expression = state.watches[path->watch];
    const EntryRange range = *entriesToLoad(item);
    reportFailure([&] {
        // The entries are read in the selected frame and shown under the expanded item.
        showTableEntries(item, thread->QueryHalted([&](lua_State *lua, int level) {
            return ReadWatchTable(lua, FrameLevel(level, selectedFrame), expression, path->keys, range);
        }));
    });
}

void DebuggerPanel::expandVariable(QTreeWidgetItem *item)
{
    const std::optional<EntryRange> range = entriesToLoad(item);
    // A top-level item is a root of the tree, not a table entry, so it loads nothing.
    if (!range || item->parent() == nullptr)
        return;
    const TablePath path = tablePathOf(tableItemOf(item));
    // The root decides the reader: locals are read in the selected frame, globals without a frame.
    const bool local = path.root == variablesLocalItem;
    if (!local && path.root != variablesGlobalItem)
        return;
    reportFailure([&] {
        showTableEntries(item, thread->QueryHalted([&](lua_State *lua, int level) {
            return local ? ReadLocalTable(lua, FrameLevel(level, selectedFrame), path.keys, *range)
                         : ReadGlobalTable(lua, path.keys, *range);
        }));
    });
}

// Only a statement is taken to change values (an assignment to a local, say): the
// pages are read again then, which closes the tables that were open.
void DebuggerPanel::runConsoleLine(const QString &line)
{
    bool statement = false;
    const bool ran = reportFailure([&] {
        statement = thread->QueryHalted([&](lua_State *lua, int level) {
            // RunFrameLine runs the line in the selected frame and says whether it was a
            // statement.
            return RunFrameLine(lua, FrameLevel(level, selectedFrame), line.toUtf8());
        });
    });
    if (ran && statement) {
        showFrameVariables();
        showWatches();
    }
}

// The halted line keeps its own marker; another frame's line gets the frame marker
// and is scrolled into view, without moving the caret.
void DebuggerPanel::markSelectedFrameLine()
{
    const CallStackEntry frame = callStack.value(selectedFrame);
    showPlaceOf(frame);
    const int halted = callStack.value(0).line;
    // The halted line's marks, when the editor shows its document again.
    if (frame.file == callStack.value(0).file && halted > 0) {
        ui.editor->markerAdd(halted - 1, currentLineMarker);
        ui.editor->markerAdd(halted - 1, haltedLineMarker);
    }
    // Frame 0 is the halted line itself, so only a caller's line gets the frame marker.
    if (selectedFrame > 0 && frame.line > 0) {
        ui.editor->markerAdd(frame.line - 1, frameLineMarker);
        ui.editor->ensureLineVisible(frame.line - 1);
    }
}

void DebuggerPanel::frameSelected()
{
    const QList<QTableWidgetItem *> selected = ui.callStack->selectedItems();
    if (selected.isEmpty() || selected.first()->row() == selectedFrame)
        return;
    selectedFrame = selected.first()->row();
    markSelectedFrameLine();
    showFrameVariables();
    showWatches();
}

void DebuggerPanel::addTableActions(QTreeWidget *tree, const char *plotName, const char *tableName)
{
    // The actions are children of the tree: readChosenTable finds the tree as the parent of the
    // action that sent the signal.
    auto *plot = new QAction(QStringLiteral("Plot in diagram"), tree);
    plot->setObjectName(QLatin1String(plotName));
    auto *table = new QAction(QStringLiteral("Show in table"), tree);
    table->setObjectName(QLatin1String(tableName));
    tree->addActions({plot, table});
    connect(plot, &QAction::triggered, this, &DebuggerPanel::plotTable);
    connect(table, &QAction::triggered, this, &DebuggerPanel::showTableInTable);
}

// The array part of the table chosen in the tree whose action was triggered (its
// current item), and a name for it made of the names down to it; false, with the
// reason in the status line, when there is none.
bool DebuggerPanel::readChosenTable(TableArray &array, QString &name)
{
    // Only an action's signal gives a tree here; a direct call has no sender and returns false.
    auto *tree = qobject_cast<QTreeWidget *>(sender() ? sender()->parent() : nullptr);
    if (tree == nullptr)
        return false;
    QTreeWidgetItem *item = tree->currentItem();
    if (item == nullptr || item->text(2) != QLatin1String("table")) {
        ui.statusBar->showMessage(QStringLiteral("choose a table"));
        return false;
    }
    const TablePath path = tablePathOf(item);
    const bool fromWatch = tree == ui.watch;
    QStringList names;
    // For a watch the names start at its expression; for variables the root above the first name
    // is left out. A table list under the watch cfg gives "cfg.list".
    for (const QTreeWidgetItem *at = item; at != nullptr && (at != path.root || fromWatch); at = at->parent())
        names.prepend(at->text(0));
    name = names.join(QLatin1Char('.'));
    QList<QVariant> keys = path.keys;
    QString expression;
    // Any root but the local one is read as global, unless the watch case below takes over.
    TableRoot root = path.root == variablesLocalItem ? TableRoot::Local : TableRoot::Global;
    if (fromWatch) {
        root = TableRoot::Watch;
        // A watch path gets a null key in front, and its expression is found by the root's index
        // among the watches.
        keys.prepend(QVariant());
        expression = state.watches.value(tree->indexOfTopLevelItem(const_cast<QTreeWidgetItem *>(path.root)));
    }
    const bool read = reportFailure([&] {
        array = thread->QueryHalted([&](lua_State *lua, int level) {
            return ReadTableArray(lua, FrameLevel(level, selectedFrame), root, expression, keys);
        });
    });
    // A read that succeeds with a problem puts it in the status line; a failed read was reported
    // already.
    if (read && array.problem.isEmpty())
        return true;
    if (read)
        ui.statusBar->showMessage(name + QStringLiteral(": ") + array.problem);
    return false;
}

// A new diagram named after the table, with one curve, on its page.
void DebuggerPanel::plotTable()
{
    TableArray array;
    QString name;
    if (!readChosenTable(array, name))
        return;
    const PlotData data = plotDataOf(array);
    if (!data.problem.isEmpty()) {
        ui.statusBar->showMessage(name + QStringLiteral(": ") + data.problem);
        return;
    }
    DiagramView &diagrams = views->diagrams();
    QString diagram = name;
    // Names are made unique by a number: if "t" exists, "t (2)" is tried, then "t (3)".
    for (int copy = 2; diagrams.plot(diagram) != nullptr; ++copy)
        diagram = QStringLiteral("%1 (%2)").arg(name).arg(copy);
    diagrams.newDiagram(diagram);
    diagrams.newCurve(diagram, name, 1);
    diagrams.setData(diagram, name, data.x, data.y);
    ui.resultPages->setCurrentWidget(ui.diagramPage);
    views->diagramTabs()->setCurrentWidget(diagrams.plot(diagram));
    ui.statusBar->clearMessage();
}

// The Table page filled row by row.
void DebuggerPanel::showTableInTable()
{
    TableArray array;
    QString name;
    if (!readChosenTable(array, name))
        return;
    const TableCells cells = tableCellsOf(array);
    if (!cells.problem.isEmpty()) {
        ui.statusBar->showMessage(name + QStringLiteral(": ") + cells.problem);
        return;
    }
    // Counted in 64 bits with an empty dimension as 1, so 0 rows by 5 columns counts 5 cells and a
    // large product cannot overflow.
    if (qMax<qint64>(cells.rows.size(), 1) * qMax<qint64>(cells.columns, 1) > ResultTable::MaxCells) {
        ui.statusBar->showMessage(name + QStringLiteral(": too many cells for the table"));
        return;
    }
    ResultTable &table = views->table();
    // Cleared and sized before filling, so no values of an earlier table remain.
    table.clear();
    table.setSize(cells.rows.size(), cells.columns);
    // The table counts rows from 1, as scripts do.
    for (int row = 0; row < cells.rows.size(); ++row)
        table.setValuesInRow(row + 1, cells.rows[row]);
    ui.resultPages->setCurrentWidget(ui.tablePage);
    ui.statusBar->clearMessage();
}

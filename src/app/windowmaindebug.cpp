// The main window's side of the debugger: debug mode, breakpoints in the marker
// margin, the halted line, the debug information panel and the debugger commands.

#include "windowmain.h"

#include "breakpointdialog.h"
#include "codelines.h"
#include "debuginfoview.h"
#include "diagramview.h"
#include "editortips.h"
#include "resulttable.h"
#include "tableplot.h"
#include "editorsetup.h"
#include "luathread.h"
#include "lualexer.h"
#include "myscintilla.h"

#include <QAction>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QSplitter>
#include <QTableWidget>
#include <QTreeWidget>

#include <climits>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <utility>

// A failed operation of the script thread is reported on the console and changes
// nothing else; returns whether `operation` succeeded.
bool WindowMain::reportFailure(const std::function<void()> &operation)
{
    try {
        operation();
        return true;
    } catch (const std::exception &error) {
        std::cout << "ERROR: " << error.what() << std::endl;
        return false;
    }
}


void WindowMain::setUpDebugger()
{
    new EditorTips(ui.scintilla, [this](int line) { return breakpointSettingsTip(line); },
                   [this](int line, int index) { return valueTip(line, index); });
    connect(ui.treeWidgetVariables, &QTreeWidget::itemExpanded, this,
            &WindowMain::slotDebugInfoVariablesItemExpanded);
    setUpCallStackTable(ui.tableWidgetCallStack);

    QTreeWidget *watch = ui.treeWidgetWatch;
    watch->setColumnCount(3);
    watch->setHeaderLabels({QStringLiteral("expression"), QStringLiteral("value"), QStringLiteral("type")});
    // Only the expression is edited, by a double click or by adding a watch.
    watch->setEditTriggers(QAbstractItemView::NoEditTriggers);
    watch->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *addWatch = new QAction(QStringLiteral("Add watch"), watch);
    addWatch->setObjectName(QStringLiteral("actionAddWatch"));
    auto *removeWatch = new QAction(QStringLiteral("Remove watch"), watch);
    removeWatch->setObjectName(QStringLiteral("actionRemoveWatch"));
    watch->addActions({addWatch, removeWatch});
    connect(addWatch, &QAction::triggered, this, &WindowMain::slotAddWatch);
    connect(removeWatch, &QAction::triggered, this, &WindowMain::slotRemoveWatch);
    connect(watch, &QTreeWidget::itemChanged, this, &WindowMain::slotWatchEdited);
    connect(watch, &QTreeWidget::itemExpanded, this, &WindowMain::slotWatchItemExpanded);
    addTableActions(watch, "actionPlotWatch", "actionShowWatchInTable");
    ui.treeWidgetVariables->setContextMenuPolicy(Qt::ActionsContextMenu);
    addTableActions(ui.treeWidgetVariables, "actionPlotVariable", "actionShowVariableInTable");
    connect(watch, &QTreeWidget::itemDoubleClicked, this, [watch](QTreeWidgetItem *item) {
        if (item->parent() == nullptr)
            watch->editItem(item, 0);
    });
    connect(ui.tableWidgetCallStack, &QTableWidget::itemSelectionChanged, this,
            &WindowMain::slotCallStackFrameSelected);
}

// The panel sizes of the mode being left are remembered for the next switch to it.
void WindowMain::showDebugMode(bool on)
{
    ui.actionDebug->setText(on ? QStringLiteral("Debug On") : QStringLiteral("Debug Off"));
    (on ? debugInfoSizesDebugOff : debugInfoSizesDebugOn) = ui.splitterDebugInfo->sizes();
    ui.splitterDebugInfo->setSizes(on ? debugInfoSizesDebugOn : debugInfoSizesDebugOff);
    ui.scintilla->setMarkerBackgroundColor(on ? QColor(Qt::red) : breakpointFillColor(), breakpointMarker);
}

void WindowMain::on_actionDebug_triggered()
{
    const bool on = ui.actionDebug->isChecked();
    if (!reportFailure([&] { luaThread->SetDebugMode(on); })) {
        ui.actionDebug->setChecked(!on);
        return;
    }
    showDebugMode(on);
    if (on)
        reportFailure([&] { syncBreakpoints(); });
    update();
}

void WindowMain::slotMarginClicked(int margin, int line, Qt::KeyboardModifiers)
{
    if (margin != MarkerMargin)
        return;
    if (ui.scintilla->markersAtLine(line) & (1u << breakpointMarker)) {
        ui.scintilla->markerDelete(line, breakpointMarker);
        forgetBreakpointSettings(line);
        reportFailure([&] { luaThread->RemoveBreakpoint(line + 1); });
        return;
    }
    // Only a line that holds code can halt: the breakpoint goes to the next one.
    const int target = codeLineAtOrAfter(line);
    if (target < 0) {
        statusBar()->showMessage(QStringLiteral("no code at or after line %1: no breakpoint set").arg(line + 1));
        return;
    }
    if (target != line)
        statusBar()->showMessage(
            QStringLiteral("breakpoint set on line %1, the next that holds code").arg(target + 1));
    if (ui.scintilla->markersAtLine(target) & (1u << breakpointMarker))
        return;
    if (reportFailure([&] { luaThread->AddBreakpoint(target + 1); }))
        ui.scintilla->markerAdd(target, breakpointMarker);
}

namespace {

// Editor lines; the line itself while the script does not compile (its breakpoints
// move when it is run), -1 when no code follows.
int codeLineAtOrAfter(const CodeLines &code, int line)
{
    if (!code.error.isEmpty())
        return line;
    const int next = NextCodeLine(code.lines, line + 1);
    return next < 0 ? -1 : next - 1;
}

} // namespace

int WindowMain::codeLineAtOrAfter(int line) const
{
    return ::codeLineAtOrAfter(FindCodeLines(scriptBytes()), line);
}

// Breakpoints that editing left on lines without code go to the next line with code,
// their settings with them; the status line says where.
void WindowMain::moveBreakpointsToCode()
{
    const unsigned mask = 1u << breakpointMarker;
    QList<int> marked;
    for (int line = ui.scintilla->markerFindNext(0, mask); line >= 0;
         line = ui.scintilla->markerFindNext(line + 1, mask))
        marked << line;
    if (marked.isEmpty())
        return;
    const CodeLines code = FindCodeLines(scriptBytes());
    QStringList moves;
    for (int line : marked) {
        const int target = ::codeLineAtOrAfter(code, line);
        if (target == line)
            continue;
        BreakpointSettings settings;
        for (auto it = breakpointSettings.cbegin(); it != breakpointSettings.cend(); ++it) {
            if (ui.scintilla->markerLine(it.key()) == line)
                settings = it.value();
        }
        forgetBreakpointSettings(line);
        ui.scintilla->markerDelete(line, breakpointMarker);
        if (target < 0) {
            moves << QStringLiteral("line %1 removed, no code follows").arg(line + 1);
            continue;
        }
        moves << QStringLiteral("line %1 to %2").arg(line + 1).arg(target + 1);
        if (ui.scintilla->markersAtLine(target) & mask)
            continue;
        ui.scintilla->markerAdd(target, breakpointMarker);
        if (!settings.IsPlain())
            breakpointSettings.insert(ui.scintilla->markerAdd(target, breakpointSettingsMarker), settings);
    }
    if (!moves.isEmpty())
        statusBar()->showMessage(QStringLiteral("breakpoints moved to code: ") + moves.join(QStringLiteral("; ")));
}

// A right click opens the line's "Breakpoint" dialog; confirming it sets a breakpoint
// there with the settings given.
void WindowMain::slotMarginRightClicked(int margin, int line, Qt::KeyboardModifiers)
{
    if (margin != MarkerMargin)
        return;
    BreakpointSettings current;
    for (auto it = breakpointSettings.cbegin(); it != breakpointSettings.cend(); ++it) {
        if (ui.scintilla->markerLine(it.key()) == line)
            current = it.value();
    }
    auto *dialog = new BreakpointDialog(line + 1, current, &BreakpointConditions::Check, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog, line] { applyBreakpointSettings(line, dialog->settings()); });
    dialog->open();
}

void WindowMain::applyBreakpointSettings(int clickedLine, const BreakpointSettings &settings)
{
    const int line = codeLineAtOrAfter(clickedLine);
    if (line < 0) {
        statusBar()->showMessage(QStringLiteral("no code at or after line %1: no breakpoint set").arg(clickedLine + 1));
        return;
    }
    if (!(ui.scintilla->markersAtLine(line) & (1u << breakpointMarker))) {
        if (!reportFailure([&] { luaThread->AddBreakpoint(line + 1); }))
            return;
        ui.scintilla->markerAdd(line, breakpointMarker);
    }
    forgetBreakpointSettings(line);
    if (!reportFailure([&] { luaThread->SetBreakpointSettings(line + 1, settings); }) || settings.IsPlain())
        return;
    breakpointSettings.insert(ui.scintilla->markerAdd(line, breakpointSettingsMarker), settings);
}

void WindowMain::forgetBreakpointSettings(int line)
{
    for (auto it = breakpointSettings.begin(); it != breakpointSettings.end();) {
        const int at = ui.scintilla->markerLine(it.key());
        if (at == line || at < 0) {
            ui.scintilla->markerDeleteHandle(it.key());
            it = breakpointSettings.erase(it);
        } else {
            ++it;
        }
    }
}

// While halted, the value of the name or dotted path under the mouse as the selected
// frame sees it; nothing in comments and strings, or for a name that holds nil.
QString WindowMain::valueTip(int line, int index)
{
    if (luaThread->GetHaltedLine() == -1)
        return QString();
    const long position = ui.scintilla->positionFromLineIndex(line, index);
    if (LuaLexer::isCommentOrString(int(ui.scintilla->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT,
                                                                     static_cast<unsigned long>(position)))))
        return QString();
    const QString path = dottedPathAt(ui.scintilla->text(line), index);
    if (path.isEmpty())
        return QString();
    QList<VariableEntry> values;
    try {
        values = luaThread->EvaluateWatches({path}, selectedFrame);
    } catch (const std::exception &) {
        // Gone on meanwhile: no tip.
    }
    if (values.isEmpty() || values.first().type.isEmpty() || values.first().type == QLatin1String("nil"))
        return QString();
    return path + QStringLiteral(" = ") + values.first().value;
}

QString WindowMain::breakpointSettingsTip(int line) const
{
    for (auto it = breakpointSettings.cbegin(); it != breakpointSettings.cend(); ++it) {
        if (ui.scintilla->markerLine(it.key()) == line)
            return it.value().Describe();
    }
    return QString();
}

void WindowMain::on_actionHalt_triggered()
{
    reportFailure([&] { luaThread->Halt(); });
}

void WindowMain::on_actionContinue_triggered()
{
    reportFailure([&] { luaThread->Continue(); });
}

void WindowMain::on_actionStepIn_triggered()
{
    reportFailure([&] { luaThread->StepIn(); });
}

void WindowMain::on_actionStepOver_triggered()
{
    reportFailure([&] { luaThread->StepOver(); });
}

void WindowMain::on_actionStepOut_triggered()
{
    reportFailure([&] { luaThread->StepOut(); });
}

void WindowMain::on_actionClear_all_breakpoints_triggered()
{
    reportFailure([&] { luaThread->ClearBreakpoints(); });
    ui.scintilla->markerDeleteAll(breakpointMarker);
    ui.scintilla->markerDeleteAll(breakpointSettingsMarker);
    breakpointSettings.clear();
    ui.scintilla->update();
}

// The markers stay in the margin; the next Run or switch to debug mode hands them to
// the fresh interpreter again.
void WindowMain::on_actionReset_Lua_triggered()
{
    if (ui.actionDebug->isChecked()) {
        showDebugMode(false);
        ui.actionDebug->setChecked(false);
    }
    update();
    reportFailure([&] { luaThread->ResetLua(); });
}

void WindowMain::on_actionMemory_limit_triggered()
{
    constexpr std::size_t MiB = std::size_t(1) << 20;
    NumberRequest request;
    request.title = QStringLiteral("Memory limit");
    request.label = QStringLiteral("The most memory a script may hold, in MiB\n(beyond it an allocation fails with \"not enough memory\"):");
    request.value = int(qMin<std::size_t>(luaThread->MemoryLimit() / MiB, std::size_t(INT_MAX)));
    request.minimum = 1;
    request.maximum = INT_MAX;
    if (const std::optional<int> chosen = dialogs.askNumber(this, request))
        luaThread->SetMemoryLimit(std::size_t(*chosen) * MiB);
}

void WindowMain::clearCurrentLineMarker()
{
    ui.scintilla->markerDeleteAll(currentLineMarker);
    ui.scintilla->markerDeleteAll(haltedLineMarker);
    ui.scintilla->markerDeleteAll(frameLineMarker);
}

void WindowMain::showHaltedScript()
{
    const int line = luaThread->GetHaltedLine();
    if (line > 0) {
        ui.scintilla->setCursorPosition(line - 1, 0);
        ui.scintilla->markerAdd(line - 1, currentLineMarker);
        ui.scintilla->markerAdd(line - 1, haltedLineMarker);
    }
    ui.scintilla->ensureCursorVisible();
    ui.scintilla->update();
    selectedFrame = 0;
    callStack.clear();
    {
        const QSignalBlocker quiet(ui.tableWidgetCallStack);
        if (reportFailure([&] { callStack = luaThread->GetCallStack(); })) {
            fillCallStackTable(ui.tableWidgetCallStack, callStack, luaThread->GetHaltError());
            ui.tableWidgetCallStack->selectRow(0);
        }
    }
    showFrameVariables();
    showWatches();
}

// Evaluated in the selected frame while the script is halted; otherwise the
// expressions stand alone.
void WindowMain::showWatches()
{
    QList<VariableEntry> values;
    if (!watches.isEmpty() && luaThread->GetHaltedLine() != -1)
        reportFailure([&] { values = luaThread->EvaluateWatches(watches, selectedFrame); });
    const QSignalBlocker quiet(ui.treeWidgetWatch);
    fillWatchTree(ui.treeWidgetWatch, watches, values);
}

void WindowMain::slotAddWatch()
{
    watches.append(QString());
    showWatches();
    QTreeWidgetItem *item = ui.treeWidgetWatch->topLevelItem(watches.size() - 1);
    ui.tabWidgetDebugInfo->setCurrentWidget(ui.tabWatch);
    ui.treeWidgetWatch->setCurrentItem(item);
    ui.treeWidgetWatch->editItem(item, 0);
}

void WindowMain::slotRemoveWatch()
{
    QTreeWidgetItem *item = ui.treeWidgetWatch->currentItem();
    while (item != nullptr && item->parent() != nullptr)
        item = item->parent();
    const int index = item ? ui.treeWidgetWatch->indexOfTopLevelItem(item) : -1;
    if (index < 0 || index >= watches.size())
        return;
    watches.removeAt(index);
    showWatches();
}

// An expression edited to nothing removes its watch.
void WindowMain::slotWatchEdited(QTreeWidgetItem *item, int column)
{
    const int index = ui.treeWidgetWatch->indexOfTopLevelItem(item);
    if (column != 0 || index < 0 || index >= watches.size())
        return;
    const QString expression = item->text(0).trimmed();
    if (expression.isEmpty())
        watches.removeAt(index);
    else
        watches[index] = expression;
    // Not at once: the tree is still inside the edit that changed the item.
    QMetaObject::invokeMethod(this, [this] { showWatches(); }, Qt::QueuedConnection);
}

void WindowMain::slotWatchItemExpanded(QTreeWidgetItem *item)
{
    const std::optional<WatchPath> path = unexpandedWatchPath(item);
    if (!path || path->watch < 0 || path->watch >= watches.size())
        return;
    reportFailure([&] {
        showTableEntries(item, luaThread->ExpandWatchTable(watches[path->watch], path->keys,
                                                           MaxExpandedTableEntries, selectedFrame));
    });
}

void WindowMain::addTableActions(QTreeWidget *tree, const char *plotName, const char *tableName)
{
    auto *plot = new QAction(QStringLiteral("Plot in diagram"), tree);
    plot->setObjectName(QLatin1String(plotName));
    auto *table = new QAction(QStringLiteral("Show in table"), tree);
    table->setObjectName(QLatin1String(tableName));
    tree->addActions({plot, table});
    connect(plot, &QAction::triggered, this, &WindowMain::slotPlotTable);
    connect(table, &QAction::triggered, this, &WindowMain::slotShowTableInTable);
}

// The array part of the table chosen in the tree whose action was triggered (its
// current item), and a name for it made of the names down to it; false, with the
// reason in the status line, when there is none.
bool WindowMain::readChosenTable(TableArray &array, QString &name)
{
    auto *tree = qobject_cast<QTreeWidget *>(sender() ? sender()->parent() : nullptr);
    if (tree == nullptr)
        return false;
    QTreeWidgetItem *item = tree->currentItem();
    if (item == nullptr || item->text(2) != QLatin1String("table")) {
        statusBar()->showMessage(QStringLiteral("choose a table"));
        return false;
    }
    const TablePath path = tablePathOf(item);
    QStringList names;
    for (const QTreeWidgetItem *at = item; at != nullptr && (at != path.root || tree == ui.treeWidgetWatch);
         at = at->parent())
        names.prepend(at->text(0));
    name = names.join(QLatin1Char('.'));
    const bool read = reportFailure([&] {
        if (tree == ui.treeWidgetWatch) {
            const int watch = tree->indexOfTopLevelItem(const_cast<QTreeWidgetItem *>(path.root));
            QList<QVariant> keys = path.keys;
            keys.prepend(QVariant());
            array = luaThread->GetTableArray(TableRoot::Watch, keys, watches.value(watch), selectedFrame);
        } else {
            const TableRoot root = path.root == variablesLocalItem ? TableRoot::Local : TableRoot::Global;
            array = luaThread->GetTableArray(root, path.keys, QString(), selectedFrame);
        }
    });
    if (read && array.problem.isEmpty())
        return true;
    if (read)
        statusBar()->showMessage(name + QStringLiteral(": ") + array.problem);
    return false;
}

// A new diagram named after the table, with one curve, on its page.
void WindowMain::slotPlotTable()
{
    TableArray array;
    QString name;
    if (!readChosenTable(array, name))
        return;
    const PlotData data = plotDataOf(array);
    if (!data.problem.isEmpty()) {
        statusBar()->showMessage(name + QStringLiteral(": ") + data.problem);
        return;
    }
    DiagramView &diagrams = views.diagrams();
    QString diagram = name;
    for (int copy = 2; diagrams.plot(diagram) != nullptr; ++copy)
        diagram = QStringLiteral("%1 (%2)").arg(name).arg(copy);
    diagrams.newDiagram(diagram);
    diagrams.newCurve(diagram, name, 1);
    diagrams.setData(diagram, name, data.x, data.y);
    ui.tabWidget->setCurrentWidget(ui.tabDiagram);
    ui.tabWidgetDiagrams->setCurrentWidget(diagrams.plot(diagram));
    statusBar()->clearMessage();
}

// The Table page filled row by row.
void WindowMain::slotShowTableInTable()
{
    TableArray array;
    QString name;
    if (!readChosenTable(array, name))
        return;
    const TableCells cells = tableCellsOf(array);
    if (!cells.problem.isEmpty()) {
        statusBar()->showMessage(name + QStringLiteral(": ") + cells.problem);
        return;
    }
    if (qMax<qint64>(cells.rows.size(), 1) * qMax<qint64>(cells.columns, 1) > ResultTable::MaxCells) {
        statusBar()->showMessage(name + QStringLiteral(": too many cells for the table"));
        return;
    }
    ResultTable &table = views.table();
    table.clear();
    table.setSize(cells.rows.size(), cells.columns);
    // The table counts rows from 1, as scripts do.
    for (int row = 0; row < cells.rows.size(); ++row)
        table.setValuesInRow(row + 1, cells.rows[row]);
    ui.tabWidget->setCurrentWidget(ui.tabTable);
    statusBar()->clearMessage();
}

void WindowMain::showFrameVariables()
{
    reportFailure([&] {
        const QList<VariableEntry> locals = luaThread->GetLocalVariables(selectedFrame);
        const QList<VariableEntry> globals = luaThread->GetGlobalVariables();
        const VariablesRoots roots = fillVariablesTree(ui.treeWidgetVariables, locals, globals, hiddenGlobals);
        variablesGlobalItem = roots.global;
        variablesLocalItem = roots.local;
    });
}

// The halted line keeps its own marker; another frame's line gets the frame marker
// and is scrolled into view, without moving the caret.
void WindowMain::markSelectedFrameLine()
{
    ui.scintilla->markerDeleteAll(frameLineMarker);
    const int line = callStack.value(selectedFrame).line;
    if (selectedFrame > 0 && line > 0) {
        ui.scintilla->markerAdd(line - 1, frameLineMarker);
        ui.scintilla->ensureLineVisible(line - 1);
    }
}

void WindowMain::slotCallStackFrameSelected()
{
    const QList<QTableWidgetItem *> selected = ui.tableWidgetCallStack->selectedItems();
    if (selected.isEmpty() || selected.first()->row() == selectedFrame)
        return;
    selectedFrame = selected.first()->row();
    markSelectedFrameLine();
    showFrameVariables();
    showWatches();
}

void WindowMain::slotDebugInfoVariablesItemExpanded(QTreeWidgetItem *item)
{
    if (!hasPlaceholderOnly(item))
        return;
    const TablePath path = tablePathOf(item);
    const bool local = path.root == variablesLocalItem;
    if (!local && path.root != variablesGlobalItem)
        return;
    reportFailure([&] {
        showTableEntries(item, local ? luaThread->ExpandLocalTable(path.keys, MaxExpandedTableEntries, selectedFrame)
                                     : luaThread->ExpandGlobalTable(path.keys, MaxExpandedTableEntries));
    });
}

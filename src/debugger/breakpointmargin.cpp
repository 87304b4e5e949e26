/*
 * Keeps the editor's breakpoint markers, a second marker for breakpoints with settings, and the
 * script thread's breakpoint list in step. Editor lines count from 0, so each line handed to the
 * list has 1 added. Where code lines are known, a breakpoint lands on the next line holding code,
 * found through a cache of the compiled text that each edit drops. Settings are keyed by the
 * handle of their own marker, so they follow their line through edits; moveBreakpointsToCode and
 * syncToScriptThread reconcile markers, settings and list before a run.
 */
#include "breakpointmargin.h"

#include "breakpointdialog.h"
#include "editorcolours.h"
#include "editorsetup.h"
#include "interfacebreakpoints.h"
#include "myscintilla.h"
#include "reportfailure.h"

#include <QStringList>

#include <utility>

BreakpointMargin::BreakpointMargin(MyScintilla *editor, InterfaceBreakpoints *list, Markers markers,
                                   std::function<QByteArray()> scriptBytes,
                                   std::function<void(const QString &)> showStatus)
    : QObject(editor)
    , editor(editor)
    , list(list)
    , markers(markers)
    , scriptBytes(std::move(scriptBytes))
    , showStatus(std::move(showStatus))
{
    // Only marks the cache stale; codeLines compiles the text again on its next call.
    connect(editor, &MyScintilla::textChanged, this, [this] { codeLinesValid = false; });
    // After the editor's own colours, which fill the marker as outside debug mode.
    connect(EditorPaletteWatch::of(editor), &EditorPaletteWatch::paletteChanged, this,
            [this] { showDebugMode(debugModeOn); });
}

const CodeLines &BreakpointMargin::codeLines()
{
    if (!codeLinesValid) {
        cachedCodeLines = FindCodeLines(scriptBytes());
        codeLinesValid = true;
    }
    return cachedCodeLines;
}

int BreakpointMargin::codeLineAtOrAfter(int line)
{
    const CodeLines &code = codeLines();
    // While the script does not compile no code lines are known, so the line is used as it stands.
    if (!code.error.isEmpty())
        return line;
    const int next = NextCodeLine(code.lines, line + 1);
    return next < 0 ? -1 : next - 1;
}

bool BreakpointMargin::hasBreakpoint(int line) const
{
    // One bit per marker number: a breakpoint marker numbered 2 is bit 4 of the line's mask.
    return (editor->markersAtLine(line) & (1u << markers.breakpoint)) != 0;
}

BreakpointSettings BreakpointMargin::settingsAt(int line) const
{
    // Each handle is asked for its current line, since edits move settings markers; no match gives
    // default settings.
    for (auto it = settings.cbegin(); it != settings.cend(); ++it) {
        if (editor->markerLine(it.key()) == line)
            return it.value();
    }
    return BreakpointSettings();
}

void BreakpointMargin::toggle(int line)
{
    // The marker and its settings go before the list is told, so a failure there is reported but
    // the margin still loses the breakpoint.
    if (hasBreakpoint(line)) {
        editor->markerDelete(line, markers.breakpoint);
        forgetSettings(line);
        reportFailure([&] { list->RemoveBreakpoint(line + 1); });
        return;
    }
    const int target = codeLineAtOrAfter(line);
    if (target < 0) {
        showStatus(QStringLiteral("no code at or after line %1: no breakpoint set").arg(line + 1));
        return;
    }
    if (target != line)
        showStatus(QStringLiteral("breakpoint set on line %1, the next that holds code").arg(target + 1));
    if (hasBreakpoint(target))
        return;
    // The marker follows only once the list has taken the breakpoint.
    if (reportFailure([&] { list->AddBreakpoint(target + 1); }))
        editor->markerAdd(target, markers.breakpoint);
}

void BreakpointMargin::marginClicked(int margin, int line)
{
    if (margin == MarkerMargin)
        toggle(line);
}

void BreakpointMargin::editSettings(int line, QWidget *dialogParent)
{
    auto *dialog = new BreakpointDialog(line + 1, settingsAt(line), &BreakpointConditions::Check, dialogParent);
    // The clicked line, not its code line, is captured: applySettings finds the code line itself.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::accepted, this, [this, dialog, line] { applySettings(line, dialog->settings()); });
    dialog->open();
}

void BreakpointMargin::applySettings(int clickedLine, const BreakpointSettings &chosen)
{
    const int line = codeLineAtOrAfter(clickedLine);
    if (line < 0) {
        showStatus(QStringLiteral("no code at or after line %1: no breakpoint set").arg(clickedLine + 1));
        return;
    }
    if (!hasBreakpoint(line)) {
        if (!reportFailure([&] { list->AddBreakpoint(line + 1); }))
            return;
        editor->markerAdd(line, markers.breakpoint);
    }
    // Drops the line's old settings, and any whose marker went with its text, before new ones are
    // stored.
    forgetSettings(line);
    // Plain settings leave a breakpoint without a settings marker, so choosing none clears them.
    if (!reportFailure([&] { list->SetBreakpointSettings(line + 1, chosen); }) || chosen.IsPlain())
        return;
    // markerAdd returns the new marker's handle, which keys the settings from now on.
    settings.insert(editor->markerAdd(line, markers.settings), chosen);
}

void BreakpointMargin::forgetSettings(int line)
{
    for (auto it = settings.begin(); it != settings.end();) {
        const int at = editor->markerLine(it.key());
        // A negative line means the marker was deleted with its text.
        if (at == line || at < 0) {
            editor->markerDeleteHandle(it.key());
            it = settings.erase(it);
        } else {
            ++it;
        }
    }
}

void BreakpointMargin::clearAll()
{
    // Markers and settings go whatever the list reports; the run-to line needs no separate removal
    // once the list is empty.
    reportFailure([&] { list->ClearBreakpoints(); });
    editor->markerDeleteAll(markers.breakpoint);
    editor->markerDeleteAll(markers.settings);
    settings.clear();
    runToLine = -1;
    editor->update();
}

bool BreakpointMargin::setRunToLine(int line)
{
    const int target = codeLineAtOrAfter(line);
    if (target < 0) {
        showStatus(QStringLiteral("no code at or after line %1 to run to").arg(line + 1));
        return false;
    }
    dropRunToLine();
    // A line with a margin breakpoint halts already; otherwise the line goes into the list only,
    // with no marker showing it.
    if (!hasBreakpoint(target) && !reportFailure([&] { list->AddBreakpoint(target + 1); }))
        return false;
    runToLine = target;
    return true;
}

int BreakpointMargin::dropRunToLine()
{
    const int dropped = runToLine;
    // A breakpoint of the margin on the line stays.
    if (dropped >= 0 && !hasBreakpoint(dropped))
        reportFailure([&] { list->RemoveBreakpoint(dropped + 1); });
    runToLine = -1;
    return dropped;
}

// Breakpoints that editing left on lines without code go to the next line with code,
// their settings with them; the status line says where.
void BreakpointMargin::moveBreakpointsToCode()
{
    // Lines are gathered first: a marker added further down while walking with markerFindNext
    // would be visited again.
    const unsigned mask = 1u << markers.breakpoint;
    QList<int> marked;
    for (int line = editor->markerFindNext(0, mask); line >= 0; line = editor->markerFindNext(line + 1, mask))
        marked << line;
    if (marked.isEmpty())
        return;
    QStringList moves;
    for (int line : marked) {
        const int target = codeLineAtOrAfter(line);
        if (target == line)
            continue;
        const BreakpointSettings moved = settingsAt(line);
        forgetSettings(line);
        // Only markers change here; syncToScriptThread rebuilds the list from them.
        editor->markerDelete(line, markers.breakpoint);
        if (target < 0) {
            moves << QStringLiteral("line %1 removed, no code follows").arg(line + 1);
            continue;
        }
        moves << QStringLiteral("line %1 to %2").arg(line + 1).arg(target + 1);
        // The target's own breakpoint and settings win; the moved settings are dropped.
        if (hasBreakpoint(target))
            continue;
        editor->markerAdd(target, markers.breakpoint);
        if (!moved.IsPlain())
            settings.insert(editor->markerAdd(target, markers.settings), moved);
    }
    if (!moves.isEmpty())
        showStatus(QStringLiteral("breakpoints moved to code: ") + moves.join(QStringLiteral("; ")));
}

void BreakpointMargin::syncToScriptThread()
{
    // Rebuilt from nothing, so breakpoints removed from the margin leave the list too; failures
    // propagate to the caller.
    list->ClearBreakpoints();
    if (markers.breakpoint < 0)
        return;
    moveBreakpointsToCode();
    const unsigned mask = 1u << markers.breakpoint;
    for (int line = editor->markerFindNext(0, mask); line >= 0; line = editor->markerFindNext(line + 1, mask))
        list->AddBreakpoint(line + 1);
    if (runToLine >= 0)
        list->AddBreakpoint(runToLine + 1);
    // Settings whose marker went with its text, or whose breakpoint was removed,
    // are dropped.
    for (auto it = settings.begin(); it != settings.end();) {
        const int line = editor->markerLine(it.key());
        if (line < 0 || !hasBreakpoint(line)) {
            it = settings.erase(it);
            continue;
        }
        list->SetBreakpointSettings(line + 1, it.value());
        ++it;
    }
}

BreakpointMargin::DocumentState BreakpointMargin::exchangeDocument(DocumentState shown, InterfaceBreakpoints *shownList)
{
    // Markers stay in their documents, so only the settings map and run-to line swap; the
    // code-line cache belongs to the old text.
    DocumentState left{std::move(settings), runToLine};
    settings = std::move(shown.settings);
    runToLine = shown.runToLine;
    list = shownList;
    codeLinesValid = false;
    return left;
}

QList<BreakpointMargin::Placed> BreakpointMargin::placedBreakpoints()
{
    QList<Placed> placed;
    if (markers.breakpoint < 0)
        return placed;
    moveBreakpointsToCode();
    const unsigned mask = 1u << markers.breakpoint;
    for (int line = editor->markerFindNext(0, mask); line >= 0; line = editor->markerFindNext(line + 1, mask))
        placed.append({line, settingsAt(line)});
    return placed;
}

void BreakpointMargin::showDebugMode(bool on)
{
    // Kept so a palette change repaints the marker in the current mode's colour.
    debugModeOn = on;
    const EditorColours &colours = editorColours(editor->palette());
    editor->setMarkerBackgroundColor(on ? colours.debugBreakpointFill : colours.breakpointFill, markers.breakpoint);
}

QString BreakpointMargin::settingsTip(int line) const
{
    for (auto it = settings.cbegin(); it != settings.cend(); ++it) {
        if (editor->markerLine(it.key()) == line)
            return it.value().Describe();
    }
    return QString();
}

#pragma once

#include "breakpointconditions.h"
#include "codelines.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <functional>

class InterfaceBreakpoints;
class MyScintilla;
class QWidget;

// The breakpoints of the editor's marker margin: their markers, the settings of those
// that have any, and the hand-over to the script thread's list (`list`). Lines are the
// editor's, counted from 0; the script thread's list counts from 1. GUI thread only.
class BreakpointMargin : public QObject
{
    Q_OBJECT

public:
    struct Markers
    {
        int breakpoint = -1;
        int settings = -1;
    };
    // `scriptBytes` gives the text as the interpreter takes it; `showStatus` says on
    // the status line where a breakpoint went.
    BreakpointMargin(MyScintilla *editor, InterfaceBreakpoints *list, Markers markers,
                     std::function<QByteArray()> scriptBytes, std::function<void(const QString &)> showStatus);

    // A click in the marker margin: removes the line's breakpoint, or sets one on the
    // first line at or after it that holds code.
    void toggle(int line);
    // A click in any margin of the editor; only the marker margin's count.
    void marginClicked(int margin, int line);
    // Opens the line's "Breakpoint" dialog; confirming it sets a breakpoint there
    // with the settings given.
    void editSettings(int line, QWidget *dialogParent);
    void applySettings(int line, const BreakpointSettings &settings);
    void clearAll();
    // Hands the markers and their settings to the script thread's list, after moving
    // those that editing left on lines without code. Throws as the list does.
    void syncToScriptThread();
    // Run to a line: a breakpoint on the first line at or after `line` that holds code,
    // in the script thread's list only, until dropRunToLine. False, with the status
    // line saying why, when no code follows or the list is full.
    bool setRunToLine(int line);
    // At the next halt, wherever it is, and at the run's end. Returns the line it
    // ran to, or -1.
    int dropRunToLine();
    // Debug mode fills the breakpoint marker red, in the colours of the editor's
    // palette, and again when that changes.
    void showDebugMode(bool on);
    // The settings of the line's breakpoint as a text; empty without any.
    QString settingsTip(int line) const;
    // The first line at or after `line` that holds code; the line itself while the
    // script does not compile (its breakpoints move when it is run), -1 when no code
    // follows.
    int codeLineAtOrAfter(int line);

    // The editor shows one of several documents; each has its breakpoints (markers,
    // which the document keeps) and their settings, which this keeps for the one shown.
    struct DocumentState
    {
        QMap<int, BreakpointSettings> settings; // by settings marker handle
        int runToLine = -1;
    };
    // The editor shows another document now, whose state is `shown` and whose
    // breakpoints go to `shownList`; returns the state of the one it showed.
    DocumentState exchangeDocument(DocumentState shown, InterfaceBreakpoints *shownList);
    // Where the breakpoints of the document shown go from now on.
    void setList(InterfaceBreakpoints *shownList) { list = shownList; }
    struct Placed
    {
        int line = 0; // 0-based
        BreakpointSettings settings;
    };
    // The breakpoints of the document shown, after moving those that editing left
    // on lines without code.
    QList<Placed> placedBreakpoints();

private:
    // Compiled once per text: the cache is dropped by every change of the text.
    const CodeLines &codeLines();
    bool hasBreakpoint(int line) const;
    BreakpointSettings settingsAt(int line) const;
    void forgetSettings(int line);
    void moveBreakpointsToCode();

    MyScintilla *const editor;
    InterfaceBreakpoints *list;
    const Markers markers;
    const std::function<QByteArray()> scriptBytes;
    const std::function<void(const QString &)> showStatus;
    // By the handle of their settings marker, which moves with its line as the text
    // is edited.
    QMap<int, BreakpointSettings> settings;
    // The line a run to a line halts at, -1 when there is none.
    int runToLine = -1;
    CodeLines cachedCodeLines;
    bool codeLinesValid = false;
    bool debugModeOn = false;
};

#pragma once

#include "threadhandoff.h"

#include <QColor>
#include <QPlainTextEdit>
#include <QString>
#include <QTimer>

#include <condition_variable>
#include <deque>
#include <mutex>

class LuaThread;

// The console: shows the process's standard output and error, runs typed lines when
// no script runs, feeds typed lines to a running script's input queue, and hands
// lines typed while the script is halted to the debugger (HaltedLineEntered).
class QConsoleWidget : public QPlainTextEdit
{
    Q_OBJECT

public:
    static constexpr int HistoryLimit = 50;
    static constexpr int ParagraphLimit = 200;
    // Text written by other threads and not yet appended; a writer waits while this
    // much is pending so that a print loop cannot outrun the GUI.
    static constexpr int PendingLimit = 32 * 1024;
    // Text from other threads is shown at the screen's pace: at most one portion a
    // frame, of at most FrameParagraphs line feeds, so that a script printing without
    // end leaves the window time to answer. Paragraphs are what costs; 100 short ones
    // take a millisecond or two here, a few more on a loaded machine.
    static constexpr int FrameMs = 16;
    static constexpr int FrameParagraphs = 100;
    // Characters of one paragraph that are shown; the rest of a longer line is left
    // out behind LineCutMark. Laying out a paragraph costs time in its length, and a
    // script may write one line of millions of characters.
    static constexpr int LineDisplayLimit = 10000;
    static const QString LineCutMark;
    // The colour of lines that report an error, on a light and on a dark background.
    static const QColor ErrorColor;
    static const QColor ErrorColorOnDark;

    explicit QConsoleWidget(QWidget *parent = nullptr);

    // Where written text comes from. When the script's output makes a line too long,
    // the rest of that line is dropped up to its line feed; text from elsewhere (error
    // reports, the prompt) ends the cut line instead of being dropped with it.
    enum class TextSource { Output, Other };

    void SetLuaThread(LuaThread *thread);
    // Callable from any thread. On the GUI thread the text is appended at once;
    // elsewhere it joins the pending text, delivered in order by one queued call.
    void Write(const QString &text, TextSource source = TextSource::Output);
    // Removes all text; with no script running the prompt comes back with what is
    // typed behind it.
    void Clear();
    // Takes the typed but unsent line off the prompt into the history (Up brings it
    // back), so that a run started now does not look as if it had run that line.
    void SetAsideUnsentInput();
    // The one of the two error colours that the palette's background shows best.
    QColor errorColor() const;

signals:
    void SignalWrite(QString szOutput);
    // A click (not a selection) on a paragraph that begins with "ERROR: ".
    void ErrorLineClicked(const QString &line);
    // A line submitted while the script is halted: a halted script waits in no read,
    // so the line is for the debugger, which runs it in the halted interpreter and
    // prints what it gives at once, behind the line.
    void HaltedLineEntered(const QString &line);

public slots:
    void SlotWrite(QString szOutput);
    // A line that reports an error from elsewhere than the script (a save it asked
    // for that failed), after what the script wrote before.
    void WriteErrorLine(const QString &line);
    void LuaStarted();
    void LuaStopped();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    // Room for one line, the prompt's.
    QSize minimumSizeHint() const override;

private slots:
    void DeliverPending();
    void ShowNextPortion();

private:
    bool IsScriptRunning() const;
    bool IsScriptHalted() const;
    void SubmitInputLine();
    void RecallPrevious();
    void RecallNext();
    void ReplaceInputLine(const QString &text);
    void AddToHistory(const QString &line);
    QString InputLine() const;
    void Append(const QString &text);
    void DropParagraphsPushedOut(int newParagraphs);
    QString ClipLongLines(const QString &text);
    void KeepInputStart(int position, int charsRemoved, int charsAdded);
    void KeepEditsInInput(QKeyEvent *event);
    void QueueFromOtherThread(const QString &text, TextSource source);
    // Caller holds pendingMutex.
    QString MarkSourceChange(const QString &text, TextSource source);

    LuaThread *attachedThread = nullptr;
    int inputStart = 0;
    // The last paragraph reached LineDisplayLimit: text for it is dropped until the
    // next line feed.
    bool lastLineCut = false;
    std::deque<QString> history;
    int historyPos = 0;

    // Standard types, unlike the toolkit's, are seen by ThreadSanitizer.
    std::mutex pendingMutex;
    std::condition_variable pendingDrained;
    QString pendingText;
    TextSource lastSource = TextSource::Output;
    // An arrival is posted or the next frame will take the pending text.
    bool deliveryScheduled = false;
    // Runs while the last portion is less than a frame old.
    QTimer frameTimer;
    threadhandoff::Inbox pendingInbox{[this] { DeliverPending(); }};
};

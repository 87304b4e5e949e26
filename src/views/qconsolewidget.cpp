#include "qconsolewidget.h"

#include "abortflag.h"
#include "luathread.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextCursor>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <exception>
#include <iostream>

const QString QConsoleWidget::LineCutMark =
    QStringLiteral(" [... line cut: only its first %1 characters are shown]").arg(LineDisplayLimit);

namespace {

// Travels ahead of text from another source through the pending text, so that it
// keeps its place among the writes. Never part of what a script writes: that arrives
// as Latin-1.
const QChar SourceChange(0xE000);

} // namespace

namespace {

// Lines that report an error show in the error colour: the script's "ERROR: " lines
// and the "could not write " lines of saves it asked for.
class ErrorLines : public QSyntaxHighlighter
{
public:
    explicit ErrorLines(const QConsoleWidget *console) : QSyntaxHighlighter(console->document()), console(console) {}

protected:
    void highlightBlock(const QString &text) override
    {
        if (text.startsWith(QLatin1String("ERROR: ")) || text.startsWith(QLatin1String("could not write ")))
            setFormat(0, text.size(), console->errorColor());
    }

private:
    const QConsoleWidget *const console;
};

} // namespace

const QColor QConsoleWidget::ErrorColor(0xc0, 0x00, 0x00);
const QColor QConsoleWidget::ErrorColorOnDark(0xff, 0x78, 0x78);

// The red further from the background in lightness: ErrorColor on a light one.
QColor QConsoleWidget::errorColor() const
{
    const int base = palette().color(QPalette::Base).lightness();
    return qAbs(ErrorColor.lightness() - base) >= qAbs(ErrorColorOnDark.lightness() - base) ? ErrorColor
                                                                                             : ErrorColorOnDark;
}

void QConsoleWidget::changeEvent(QEvent *event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) {
        if (auto *errorLines = document()->findChild<QSyntaxHighlighter *>())
            errorLines->rehighlight();
    }
}

QConsoleWidget::QConsoleWidget(QWidget *parent)
    : QPlainTextEdit(parent)
{
    new ErrorLines(this);
    document()->setUndoRedoEnabled(false);
    document()->setMaximumBlockCount(ParagraphLimit);
    // The paragraph cap drops text from the top, and the context menu and drag and
    // drop change text anywhere: inputStart follows every change before it.
    connect(document(), &QTextDocument::contentsChange, this, &QConsoleWidget::KeepInputStart);
    // Joined here rather than on attaching the thread, so that text written before
    // that (the window's own messages, say) is not silently dropped.
    connect(this, &QConsoleWidget::SignalWrite, this, &QConsoleWidget::SlotWrite);
    frameTimer.setSingleShot(true);
    frameTimer.setInterval(FrameMs);
    connect(&frameTimer, &QTimer::timeout, this, &QConsoleWidget::ShowNextPortion);
}

void QConsoleWidget::SetLuaThread(LuaThread *thread)
{
    attachedThread = thread;
    connect(thread, &LuaThread::LuaStarted, this, &QConsoleWidget::LuaStarted);
    connect(thread, &LuaThread::LuaStopped, this, &QConsoleWidget::LuaStopped);
    emit SignalWrite(QStringLiteral("Lua>"));
}

// Only a change of source is marked: the portions of one long error report are one
// line, cut once, like the portions of a long line of output. Empty writes (the flush
// of standard output before every error write, which is tied to it) change nothing.
QString QConsoleWidget::MarkSourceChange(const QString &text, TextSource source)
{
    if (text.isEmpty())
        return text;
    const bool changed = source != lastSource;
    lastSource = source;
    return changed ? SourceChange + text : text;
}

void QConsoleWidget::Write(const QString &text, TextSource source)
{
    if (QThread::currentThread() == thread()) {
        // What other threads wrote before and is not shown yet comes first.
        QString marked;
        {
            std::lock_guard<std::mutex> lock(pendingMutex);
            marked.swap(pendingText);
            marked += MarkSourceChange(text, source);
            pendingDrained.notify_all();
        }
        emit SignalWrite(marked);
    } else {
        QueueFromOtherThread(text, source);
    }
}

// Called on a writer thread. One queued delivery carries everything written since the
// last one, so the event queue holds at most one console event however fast a script
// prints; the writer waits while too much is pending, unless a stop is requested.
void QConsoleWidget::QueueFromOtherThread(const QString &text, TextSource source)
{
    std::unique_lock<std::mutex> lock(pendingMutex);
    while (pendingText.size() >= PendingLimit && !IsAbortRequested())
        pendingDrained.wait_for(lock, std::chrono::milliseconds(20));
    pendingText += MarkSourceChange(text, source);
    if (deliveryScheduled)
        return;
    deliveryScheduled = true;
    pendingInbox.Post();
}

// An arrival shows at once, unless a portion was shown less than a frame ago: then the
// frame's end takes it, with whatever else has come by then.
void QConsoleWidget::DeliverPending()
{
    if (!frameTimer.isActive())
        ShowNextPortion();
}

void QConsoleWidget::WriteErrorLine(const QString &line)
{
    Write(line + QLatin1Char('\n'), TextSource::Other);
}

void QConsoleWidget::SlotWrite(QString szOutput)
{
    Append(szOutput);
}

void QConsoleWidget::LuaStarted()
{
}

void QConsoleWidget::LuaStopped()
{
    if (attachedThread != nullptr) {
        if (const std::optional<ScriptExit> exit = attachedThread->LastRunExit()) {
            const QString call = QStringLiteral("script called os.exit(%1)\n");
            Write(call.arg(QString::fromStdString(exit->argument)), TextSource::Other);
        }
    }
    Write(QStringLiteral("Lua>"), TextSource::Other);
}

// Of a text with more line feeds than the document keeps paragraphs, only the tail can
// survive the cap; inserting the rest would only make the document drop it again.
static QStringRef VisibleTail(const QString &text, int paragraphLimit)
{
    if (paragraphLimit <= 0)
        return QStringRef(&text);
    int from = text.size();
    for (int lineFeeds = 0; from > 0; --from) {
        // Keep that line feed: it closes the paragraph the text was appended to.
        if (text.at(from - 1) == QLatin1Char('\n') && ++lineFeeds == paragraphLimit)
            return text.midRef(from - 1);
    }
    return QStringRef(&text);
}

// The length of text's first count paragraphs with their line feeds: all of it when
// it holds fewer.
static int EndOfParagraphs(const QString &text, int count)
{
    int end = 0;
    for (int lineFeeds = 0; lineFeeds < count; ++lineFeeds) {
        end = text.indexOf(QLatin1Char('\n'), end) + 1;
        if (end == 0)
            return text.size();
    }
    return end;
}

// Drops the pending text that the paragraph cap would drop anyway, before anything
// lays it out, and shows the first FrameParagraphs line feeds of the rest; what is
// left waits for the next frame, while writers fill the room taken.
void QConsoleWidget::ShowNextPortion()
{
    QString portion;
    {
        std::lock_guard<std::mutex> lock(pendingMutex);
        const int kept = VisibleTail(pendingText, document()->maximumBlockCount()).size();
        pendingText.remove(0, pendingText.size() - kept);
        const int end = EndOfParagraphs(pendingText, FrameParagraphs);
        portion = pendingText.left(end);
        pendingText.remove(0, end);
        deliveryScheduled = !pendingText.isEmpty();
        pendingDrained.notify_all();
    }
    if (portion.isEmpty())
        return;
    frameTimer.start();
    emit SignalWrite(portion);
}

// Cuts every line of text, the one it continues included, at LineDisplayLimit
// characters and marks the cut once; line feeds all pass, so no later line is lost,
// and a change of source ends a cut line. Costs time in the length of text alone.
QString QConsoleWidget::ClipLongLines(const QString &text)
{
    QString shown;
    shown.reserve(text.size());
    int lineLength = document()->lastBlock().length() - 1;
    int nextSourceChange = text.indexOf(SourceChange);
    int from = 0;
    while (from < text.size()) {
        if (nextSourceChange >= 0 && nextSourceChange < from)
            nextSourceChange = text.indexOf(SourceChange, from);
        int end = text.indexOf(QLatin1Char('\n'), from);
        if (end < 0)
            end = text.size();
        if (nextSourceChange >= 0)
            end = std::min(end, nextSourceChange);
        if (!lastLineCut) {
            const int room = std::max(0, LineDisplayLimit - lineLength);
            const int length = end - from;
            shown += text.midRef(from, std::min(length, room));
            lineLength += std::min(length, room);
            if (length > room) {
                shown += LineCutMark;
                lastLineCut = true;
            }
        }
        if (end == text.size())
            break;
        if (text.at(end) == QLatin1Char('\n') || lastLineCut) {
            shown += QLatin1Char('\n');
            lineLength = 0;
            lastLineCut = false;
        }
        from = end + 1;
    }
    return shown;
}

void QConsoleWidget::KeepInputStart(int position, int charsRemoved, int charsAdded)
{
    if (position >= inputStart)
        return;
    if (position + charsRemoved <= inputStart)
        inputStart += charsAdded - charsRemoved;
    else // the change reached into the input: what it inserted belongs to the input
        inputStart = position;
}

// The document drops the paragraphs above its cap by moving a cursor over each of
// them, which lays each one out first: most of the cost of a flood. Removed in one
// piece before the new text comes, the same paragraphs go without being laid out. The
// last paragraph stays, since the new text continues it.
void QConsoleWidget::DropParagraphsPushedOut(int newParagraphs)
{
    const int cap = document()->maximumBlockCount();
    const int blocks = document()->blockCount();
    const int pushedOut = std::min(blocks - 1, blocks + newParagraphs - cap);
    if (cap <= 0 || pushedOut <= 0)
        return;
    QTextCursor cursor(document());
    cursor.setPosition(document()->findBlockByNumber(pushedOut).position(), QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

void QConsoleWidget::Append(const QString &text)
{
    const QString shown = ClipLongLines(VisibleTail(text, document()->maximumBlockCount()).toString());
    // Text for a line that is cut already shows nothing; inserting nothing would still
    // lay out the whole long paragraph again.
    if (shown.isEmpty())
        return;
    DropParagraphsPushedOut(shown.count(QLatin1Char('\n')));
    QTextCursor cursor = textCursor();
    cursor.movePosition(QTextCursor::End);
    setTextCursor(cursor);
    cursor.insertText(shown);
    setTextCursor(cursor);
    inputStart = cursor.position();
    ensureCursorVisible();
}

bool QConsoleWidget::IsScriptRunning() const
{
    return attachedThread != nullptr && attachedThread->IsScriptActive();
}

bool QConsoleWidget::IsScriptHalted() const
{
    return IsScriptRunning() && attachedThread->IsHalted();
}

// A key that edits text (typing, Backspace, Delete, cut, paste) while the selection
// reaches into the output changes only the input: the selection is cut back to it.
void QConsoleWidget::KeepEditsInInput(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::SelectAll))
        return;
    const bool edits = !event->text().isEmpty() || event->key() == Qt::Key_Delete
                       || event->key() == Qt::Key_Backspace;
    QTextCursor cursor = textCursor();
    if (!edits || !cursor.hasSelection() || cursor.selectionStart() >= inputStart)
        return;
    const int end = cursor.selectionEnd();
    if (end > inputStart) {
        cursor.setPosition(inputStart);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
    } else {
        cursor.clearSelection();
    }
    setTextCursor(cursor);
}

void QConsoleWidget::keyPressEvent(QKeyEvent *event)
{
    KeepEditsInInput(event);
    const int position = textCursor().position();
    switch (event->key()) {
    case Qt::Key_Return:
        SubmitInputLine();
        return;
    case Qt::Key_Up:
        if (!history.empty() && (!IsScriptRunning() || IsScriptHalted()))
            RecallPrevious();
        return;
    case Qt::Key_Down:
        if (!history.empty() && (!IsScriptRunning() || IsScriptHalted()))
            RecallNext();
        return;
    case Qt::Key_Home: {
        QTextCursor cursor = textCursor();
        cursor.setPosition(inputStart);
        setTextCursor(cursor);
        return;
    }
    case Qt::Key_Backspace:
    case Qt::Key_Left:
        if (position > inputStart)
            QPlainTextEdit::keyPressEvent(event);
        return;
    case Qt::Key_C:
        if (event->modifiers() & Qt::ControlModifier) {
            QPlainTextEdit::keyPressEvent(event);
            return;
        }
        break;
    default:
        break;
    }
    if (position >= inputStart || IsScriptRunning())
        QPlainTextEdit::keyPressEvent(event);
}

// The plain text, not the raw selection: a line break the keypad put into the input
// (between paragraphs or within one) reaches the script as a line feed, and a
// non-breaking space as a space.
QString QConsoleWidget::InputLine() const
{
    return document()->toPlainText().mid(inputStart);
}

void QConsoleWidget::AddToHistory(const QString &line)
{
    if (history.empty() || history.back() != line) {
        history.push_back(line);
        while (static_cast<int>(history.size()) > HistoryLimit)
            history.pop_front();
    }
    historyPos = static_cast<int>(history.size());
}

void QConsoleWidget::SubmitInputLine()
{
    const QString line = InputLine();
    AddToHistory(line);
    // First, since the debugger prints a halted line's results at once.
    Append(QStringLiteral("\n"));

    // What is typed reaches the script as UTF-8, the form its output is shown in.
    try {
        if (IsScriptHalted())
            emit HaltedLineEntered(line);
        else if (IsScriptRunning())
            attachedThread->AddConsoleInput((line + QLatin1Char('\n')).toUtf8());
        else if (attachedThread != nullptr)
            attachedThread->ExecuteConsoleLine(line.toUtf8());
    } catch (const std::exception &error) {
        std::cout << "ERROR: " << error.what() << std::endl;
    }
}

void QConsoleWidget::SetAsideUnsentInput()
{
    const QString line = InputLine();
    if (line.isEmpty())
        return;
    AddToHistory(line);
    ReplaceInputLine(QString());
}

void QConsoleWidget::Clear()
{
    const QString typed = InputLine();
    {
        // Drops the output the pending text was meant to follow as well: nothing of
        // it is worth keeping once the user asked for an empty console.
        std::lock_guard<std::mutex> lock(pendingMutex);
        pendingText.clear();
        pendingDrained.notify_all();
    }
    clear();
    inputStart = 0;
    lastLineCut = false;
    if (!IsScriptRunning() && attachedThread != nullptr)
        Append(QStringLiteral("Lua>"));
    ReplaceInputLine(typed);
}

void QConsoleWidget::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu(event->pos());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addSeparator();
    menu->addAction(QStringLiteral("Clear console"), this, &QConsoleWidget::Clear);
    menu->popup(event->globalPos());
}

void QConsoleWidget::mouseReleaseEvent(QMouseEvent *event)
{
    QPlainTextEdit::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || textCursor().hasSelection())
        return;
    const QString paragraph = cursorForPosition(event->pos()).block().text();
    if (paragraph.startsWith(QLatin1String("ERROR: ")))
        emit ErrorLineClicked(paragraph);
}

// Made smaller (the splitter dragged), the view would keep its top line and let the
// prompt slide out of sight; a view that showed the end keeps showing it.
void QConsoleWidget::resizeEvent(QResizeEvent *event)
{
    QScrollBar *scrollBar = verticalScrollBar();
    const bool showedEnd = scrollBar->value() == scrollBar->maximum();
    QPlainTextEdit::resizeEvent(event);
    if (showedEnd)
        scrollBar->setValue(scrollBar->maximum());
}

QSize QConsoleWidget::minimumSizeHint() const
{
    const int margins = 2 * (frameWidth() + int(document()->documentMargin()));
    return QSize(QPlainTextEdit::minimumSizeHint().width(), fontMetrics().lineSpacing() + margins);
}

void QConsoleWidget::RecallPrevious()
{
    if (historyPos > 0)
        --historyPos;
    ReplaceInputLine(history[static_cast<size_t>(historyPos)]);
}

void QConsoleWidget::RecallNext()
{
    const int count = static_cast<int>(history.size());
    if (historyPos < count)
        ++historyPos;
    ReplaceInputLine(historyPos == count ? QString() : history[static_cast<size_t>(historyPos)]);
}

void QConsoleWidget::ReplaceInputLine(const QString &text)
{
    QTextCursor cursor = textCursor();
    cursor.setPosition(inputStart);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    cursor.movePosition(QTextCursor::End);
    setTextCursor(cursor);
    cursor.insertText(text);
    setTextCursor(cursor);
    ensureCursorVisible();
}

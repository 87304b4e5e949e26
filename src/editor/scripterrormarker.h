#pragma once

#include <QObject>
#include <QString>

class MyScintilla;

// Shows on the editor's script the line an error message names: a mark in the marker
// margin, a tinted line, and the message as the line's tool tip. The mark stays until
// the text is edited or it is cleared (a new run starts).
class ScriptErrorMarker : public QObject
{
    Q_OBJECT

public:
    explicit ScriptErrorMarker(MyScintilla *editor);

    // Marks the line the message names and puts the caret there; false, and nothing
    // marked, when it names no line of the script (see locateErrorInScript).
    bool show(const QString &message, bool scriptWasRun);
    // Marks a line found by the caller (in the document shown) with its message.
    void showAt(int markedLine, const QString &markedMessage);
    // Puts the caret on the line the message names and gives the editor the keyboard;
    // false when it names none.
    bool goTo(const QString &message);
    void clear();
    // The marked line, 0-based, or -1.
    int markedLine() const { return line; }
    QString markedMessage() const { return message; }

    // The editor shows several documents, one at a time; each keeps its markers, and
    // the marker keeps the mark of the one shown.
    struct Mark
    {
        int line = -1;
        QString message;
    };
    Mark mark() const { return {line, message}; }
    // The editor shows another document now, whose mark is `shown` (none: its
    // markers, if any, are stale and go).
    void adopt(const Mark &shown);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The editor's palette decides them.
    void showColours();

    MyScintilla *const editor;
    const int marginMarker;
    const int lineMarker;
    int line = -1;
    QString message;
};

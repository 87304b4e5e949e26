#pragma once

#include <Qsci/qsciscintilla.h>

class QContextMenuEvent;
class QWheelEvent;

// The Lua source editor: the editor component with zooming on Ctrl + wheel, a word
// after Lua's ".." operator completed like any other, and no text menu over the
// margins, whose right click is the owner's (marginRightClicked).
class MyScintilla : public QsciScintilla
{
    Q_OBJECT

public:
    explicit MyScintilla(QWidget *parent = nullptr);

    // Puts the caret at the start of `line` (0-based) and scrolls it into view,
    // unfolding it if needed.
    void showLine(int line);

    QStringList apiContext(int pos, int &context_start, int &last_word_start) override;

    // The width of all margins together: x below it is over a margin, not the text.
    int marginsWidth() const;

protected:
    void wheelEvent(QWheelEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
};

#pragma once

#include <QColor>
#include <QObject>

class QPalette;
class QsciScintilla;

// The colours the editor sets itself, beside the lexer's: one set for a light
// background (the component's own and the configuration's), one that keeps every
// mark and highlight apart from the text on a dark one.
struct EditorColours
{
    QColor caret;
    QColor caretLine;
    QColor matchedBrace;
    QColor matchedBraceText;
    QColor unmatchedBraceText;
    QColor edge;
    QColor margins;
    QColor marginText;
    // Invalid: the component's own chequer.
    QColor foldMargin;
    // The fold margin's boxes and their lines.
    QColor foldMarkFill;
    QColor foldMarkLine;
    QColor markerOutline;
    QColor breakpointFill;
    QColor debugBreakpointFill;
    QColor currentLineFill;
    QColor haltedLine;
    QColor frameLine;
    QColor breakpointSettings;
    QColor errorMark;
    QColor errorMarkOutline;
    QColor errorLine;
};

// A palette whose text areas are dark: the editor's paper is its Base.
bool isDarkPalette(const QPalette &palette);

// The set that fits the palette.
const EditorColours &editorColours(const QPalette &palette);

// The text colour of a lexer style on the paper of a dark palette; invalid for the
// styles that take the palette's own text colour.
QColor darkLexerColour(int style);

// Tells of each palette change of one editor, to the receivers in the order they
// connected: where two owners set one marker's colours, the later one's stay.
class EditorPaletteWatch : public QObject
{
    Q_OBJECT

public:
    // The editor's one watch, made on first use.
    static EditorPaletteWatch *of(QsciScintilla *editor);

signals:
    void paletteChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit EditorPaletteWatch(QsciScintilla *editor);
};

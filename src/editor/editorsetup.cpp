#include "editorsetup.h"

#include "blockdedent.h"
#include "editorcolours.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qscilexerlua.h>
#include <Qsci/qsciscintilla.h>

#include <QFont>
#include <QPalette>
#include <QPointer>

namespace {

constexpr int LineNumberMargin = 0;
constexpr int FoldMargin = 2;
constexpr int MarkerMarginWidth = 30;
constexpr int IndentWidth = 2;
constexpr int EdgeColumn = 80;
constexpr int AllStyles = -1;

// Scintilla keeps these with the document, not the view.
void setUpDocumentIndentation(QsciScintilla *editor)
{
    editor->setIndentationsUseTabs(false);
    editor->setIndentationWidth(IndentWidth);
}

void setUpLexer(QsciLexerLua *lexer, const QFont &font)
{
    lexer->setDefaultFont(font);
    lexer->setFont(font, AllStyles);
}

// On a light palette the lexer's own colours, the library function groups dark red;
// on a dark one light colours that stay readable there. Every style has the Default
// style's paper.
void colourLexer(QsciLexerLua *lexer, const QPalette &palette)
{
    const bool dark = isDarkPalette(palette);
    lexer->setDefaultColor(palette.color(QPalette::Text));
    lexer->setDefaultPaper(palette.color(QPalette::Base));
    for (int style = 0; style <= QsciScintillaBase::STYLE_MAX; ++style) {
        if (lexer->description(style).isEmpty())
            continue;
        const QColor darkColour = darkLexerColour(style);
        if (!dark)
            lexer->setColor(lexer->defaultColor(style), style);
        else
            lexer->setColor(darkColour.isValid() ? darkColour : palette.color(QPalette::Text), style);
    }
    // The library function groups stand out from keywords and identifiers.
    if (!dark) {
        for (int style : {QsciLexerLua::BasicFunctions, QsciLexerLua::StringTableMathsFunctions,
                          QsciLexerLua::CoroutinesIOSystemFacilities})
            lexer->setColor(Qt::darkRed, style);
    }
    lexer->setPaper(lexer->defaultPaper(QsciLexerLua::Default), AllStyles);
}

void colourFolding(QsciScintilla *editor, const EditorColours &colours)
{
    if (colours.foldMargin.isValid())
        editor->setFoldMarginColors(colours.foldMargin, colours.foldMargin);
    else
        editor->resetFoldMarginColors();
    for (int marker = QsciScintillaBase::SC_MARKNUM_FOLDEREND; marker <= QsciScintillaBase::SC_MARKNUM_FOLDEROPEN;
         ++marker) {
        editor->SendScintilla(QsciScintillaBase::SCI_MARKERSETFORE, marker, colours.foldMarkFill);
        editor->SendScintilla(QsciScintillaBase::SCI_MARKERSETBACK, marker, colours.foldMarkLine);
    }
}

void colourMarker(QsciScintilla *editor, int marker, const QColor &outline, const QColor &fill)
{
    editor->setMarkerForegroundColor(outline, marker);
    editor->setMarkerBackgroundColor(fill, marker);
}

// Follows the editor's palette: the window's GUI style can make it dark or light.
void applyEditorColours(QsciScintilla *editor, QsciLexerLua *lexer, const EditorMarkers &markers)
{
    const QPalette palette = editor->palette();
    const EditorColours &colours = editorColours(palette);
    colourLexer(lexer, palette);
    editor->setCaretForegroundColor(colours.caret);
    editor->setCaretLineBackgroundColor(colours.caretLine);
    editor->setMatchedBraceBackgroundColor(colours.matchedBrace);
    editor->setMatchedBraceForegroundColor(colours.matchedBraceText);
    editor->setUnmatchedBraceForegroundColor(colours.unmatchedBraceText);
    editor->setSelectionBackgroundColor(palette.color(QPalette::Highlight));
    editor->setSelectionForegroundColor(palette.color(QPalette::HighlightedText));
    editor->setEdgeColor(colours.edge);
    editor->setMarginsBackgroundColor(colours.margins);
    editor->setMarginsForegroundColor(colours.marginText);
    colourFolding(editor, colours);
    colourMarker(editor, markers.breakpoint, colours.markerOutline, colours.breakpointFill);
    colourMarker(editor, markers.currentLine, colours.markerOutline, colours.currentLineFill);
    colourMarker(editor, markers.haltedLine, colours.markerOutline, colours.haltedLine);
    colourMarker(editor, markers.frameLine, colours.markerOutline, colours.frameLine);
    colourMarker(editor, markers.breakpointSettings, colours.markerOutline, colours.breakpointSettings);
}

void setUpIndentation(QsciScintilla *editor)
{
    editor->setAutoIndent(true);
    editor->setTabIndents(true);
    setUpDocumentIndentation(editor);
    dedentClosingKeywords(editor);
}

void setUpMargins(QsciScintilla *editor, const QFont &font)
{
    editor->setMarginsFont(font);
    editor->setMarginLineNumbers(LineNumberMargin, true);
    // Sized by text, not by line count, so the margin does not jump while typing.
    editor->setMarginWidth(LineNumberMargin, QStringLiteral("00000"));
    editor->setMarginWidth(MarkerMargin, MarkerMarginWidth);
    editor->setMarginSensitivity(MarkerMargin, true);
}

// The Edit menu names Ctrl+Shift+Z for redo; the component binds only Ctrl+Y to it.
void setUpRedoKey(QsciScintilla *editor)
{
    if (QsciCommand *redo = editor->standardCommands()->find(QsciCommand::Redo))
        redo->setAlternateKey(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
}

} // namespace

EditorMarkers configureEditor(QsciScintilla *editor, QsciLexerLua *lexer, const QFont &font)
{
    // Any character can be typed; the file decides which bytes it becomes when saved.
    editor->setUtf8(true);
    editor->setFont(font);
    setUpLexer(lexer, font);
    editor->setLexer(lexer);
    editor->setFolding(QsciScintilla::BoxedTreeFoldStyle, FoldMargin);
    setUpIndentation(editor);
    editor->setEdgeMode(QsciScintilla::EdgeLine);
    editor->setEdgeColumn(EdgeColumn);
    setUpMargins(editor, font);
    setUpRedoKey(editor);

    EditorMarkers markers;
    markers.breakpoint = editor->markerDefine(QsciScintilla::Circle);
    markers.currentLine = editor->markerDefine(QsciScintilla::RightArrow);
    markers.haltedLine = editor->markerDefine(QsciScintilla::Background);
    markers.frameLine = editor->markerDefine(QsciScintilla::Background);
    markers.breakpointSettings = editor->markerDefine(QsciScintilla::LeftSideSplitter);
    applyEditorColours(editor, lexer, markers);
    // The lexer belongs to the caller, who may let it go before the editor.
    const QPointer<QsciLexerLua> colouredLexer(lexer);
    QObject::connect(EditorPaletteWatch::of(editor), &EditorPaletteWatch::paletteChanged, editor,
                     [editor, colouredLexer, markers] {
                         if (colouredLexer)
                             applyEditorColours(editor, colouredLexer, markers);
                     });
    return markers;
}

void prepareNewDocument(QsciScintilla *editor)
{
    // Attaching the lexer again gives the document its colouring and folding.
    editor->setLexer(editor->lexer());
    setUpDocumentIndentation(editor);
}

void configureEditorHighlights(QsciScintilla *editor)
{
    editor->setBraceMatching(QsciScintilla::SloppyBraceMatch);
    editor->setCaretLineVisible(true);
}

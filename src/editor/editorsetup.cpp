#include "editorsetup.h"

#include "blockdedent.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qscilexerlua.h>
#include <Qsci/qsciscintilla.h>

#include <QFont>

namespace {

constexpr int LineNumberMargin = 0;
constexpr int FoldMargin = 2;
constexpr int MarkerMarginWidth = 30;
constexpr int IndentWidth = 2;
constexpr int EdgeColumn = 80;
constexpr int AllStyles = -1;

void setUpLexer(QsciLexerLua *lexer, const QFont &font)
{
    lexer->setDefaultFont(font);
    lexer->setFont(font, AllStyles);
    // The library function groups stand out from keywords and identifiers.
    for (int style : {QsciLexerLua::BasicFunctions, QsciLexerLua::StringTableMathsFunctions,
                      QsciLexerLua::CoroutinesIOSystemFacilities})
        lexer->setColor(Qt::darkRed, style);
    lexer->setPaper(lexer->defaultPaper(QsciLexerLua::Default), AllStyles);
}

void setUpIndentation(QsciScintilla *editor)
{
    editor->setAutoIndent(true);
    editor->setTabIndents(true);
    editor->setIndentationsUseTabs(false);
    editor->setIndentationWidth(IndentWidth);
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

int defineMarker(QsciScintilla *editor, QsciScintilla::MarkerSymbol symbol, const QColor &fill)
{
    const int marker = editor->markerDefine(symbol);
    editor->setMarkerForegroundColor(Qt::black, marker);
    editor->setMarkerBackgroundColor(fill, marker);
    return marker;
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
    markers.breakpoint = defineMarker(editor, QsciScintilla::Circle, breakpointFillColor());
    markers.currentLine = defineMarker(editor, QsciScintilla::RightArrow, Qt::green);
    markers.haltedLine = defineMarker(editor, QsciScintilla::Background, haltedLineColor());
    markers.frameLine = defineMarker(editor, QsciScintilla::Background, frameLineColor());
    markers.breakpointSettings = defineMarker(editor, QsciScintilla::LeftSideSplitter, breakpointSettingsColor());
    return markers;
}

void configureEditorHighlights(QsciScintilla *editor)
{
    editor->setBraceMatching(QsciScintilla::SloppyBraceMatch);
    editor->setMatchedBraceBackgroundColor(QColor(0xff, 0xe4, 0xe4));
    editor->setCaretLineVisible(true);
    editor->setCaretLineBackgroundColor(editorCaretLineColor());
}

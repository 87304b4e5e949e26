/*
 * Holds a fixed light and a fixed dark colour set and chooses between them by the lightness of the
 * palette's Base colour; darkLexerColour gives Lua style colours for dark paper.
 * EditorPaletteWatch sits as a child of the editor, filters its events and turns each
 * PaletteChange into a signal, so owners can recolour; of() reuses an existing watch, so an editor
 * has one.
 */
#include "editorcolours.h"

#include "editorsetup.h"

#include <Qsci/qscilexerlua.h>
#include <Qsci/qsciscintilla.h>

#include <QEvent>
#include <QPalette>

namespace {

// foldMargin is left invalid here, so the light set keeps the component's own fold margin.
EditorColours lightColours()
{
    EditorColours colours;
    colours.caret = Qt::black;
    colours.caretLine = editorCaretLineColor();
    colours.matchedBrace = QColor(0xff, 0xe4, 0xe4);
    colours.matchedBraceText = Qt::blue;
    colours.unmatchedBraceText = Qt::red;
    colours.edge = QColor(0xc0, 0xc0, 0xc0);
    colours.margins = QColor(0xe0, 0xe0, 0xe0);
    colours.marginText = Qt::black;
    colours.foldMarkFill = Qt::white;
    colours.foldMarkLine = Qt::black;
    colours.markerOutline = Qt::black;
    colours.breakpointFill = breakpointFillColor();
    colours.debugBreakpointFill = Qt::red;
    colours.currentLineFill = Qt::green;
    colours.haltedLine = haltedLineColor();
    colours.frameLine = frameLineColor();
    colours.breakpointSettings = breakpointSettingsColor();
    colours.errorMark = Qt::red;
    colours.errorMarkOutline = Qt::darkRed;
    colours.errorLine = QColor(0xff, 0xd8, 0xd8);
    return colours;
}

// The line backgrounds stay dark enough for the light text over them.
EditorColours darkColours()
{
    EditorColours colours;
    colours.caret = QColor(0xe8, 0xe8, 0xe8);
    colours.caretLine = QColor(0x33, 0x33, 0x33);
    colours.matchedBrace = QColor(0x4a, 0x4a, 0x22);
    colours.matchedBraceText = QColor(0x80, 0xc0, 0xff);
    colours.unmatchedBraceText = QColor(0xff, 0x70, 0x70);
    colours.edge = QColor(0x48, 0x48, 0x48);
    colours.margins = QColor(0x2e, 0x2e, 0x2e);
    colours.marginText = QColor(0x9a, 0x9a, 0x9a);
    // On dark paper the fold column and its boxes take the margin colours, so it blends with the
    // other margins.
    colours.foldMargin = colours.margins;
    colours.foldMarkFill = colours.margins;
    colours.foldMarkLine = colours.marginText;
    colours.markerOutline = QColor(0xc8, 0xc8, 0xc8);
    colours.breakpointFill = QColor(0x44, 0x44, 0x44);
    colours.debugBreakpointFill = QColor(0xf0, 0x40, 0x40);
    colours.currentLineFill = QColor(0x40, 0xc8, 0x40);
    colours.haltedLine = QColor(0x6a, 0x30, 0x30);
    colours.frameLine = QColor(0x28, 0x40, 0x5e);
    colours.breakpointSettings = breakpointSettingsColor();
    colours.errorMark = QColor(0xff, 0x50, 0x50);
    colours.errorMarkOutline = QColor(0xff, 0xa0, 0xa0);
    colours.errorLine = QColor(0x5a, 0x26, 0x26);
    return colours;
}

} // namespace

bool isDarkPalette(const QPalette &palette)
{
    // Lightness runs from 0 to 255: a Base of lightness 127 is dark, 128 light.
    return palette.color(QPalette::Base).lightness() < 128;
}

const EditorColours &editorColours(const QPalette &palette)
{
    // Built once, on first call; the returned reference stays valid for the rest of the program.
    static const EditorColours light = lightColours();
    static const EditorColours dark = darkColours();
    return isDarkPalette(palette) ? dark : light;
}

QColor darkLexerColour(int style)
{
    // Styles that share a colour fall through to one return; every style not listed gets an
    // invalid QColor.
    switch (style) {
    case QsciLexerLua::Comment:
    case QsciLexerLua::LineComment:
        return QColor(0x87, 0xb8, 0x7f);
    case QsciLexerLua::Number:
        return QColor(0xb5, 0xce, 0xa8);
    case QsciLexerLua::Keyword:
        return QColor(0x6c, 0xb6, 0xff);
    case QsciLexerLua::String:
    case QsciLexerLua::Character:
    case QsciLexerLua::LiteralString:
    case QsciLexerLua::UnclosedString:
        return QColor(0xe0, 0xa0, 0x70);
    case QsciLexerLua::Preprocessor:
        return QColor(0xc8, 0xc8, 0x64);
    // Dark red on white, a light red on black: the library stands out the same way.
    case QsciLexerLua::BasicFunctions:
    case QsciLexerLua::StringTableMathsFunctions:
    case QsciLexerLua::CoroutinesIOSystemFacilities:
        return QColor(0xf0, 0x8c, 0x8c);
    case QsciLexerLua::KeywordSet5:
    case QsciLexerLua::KeywordSet6:
    case QsciLexerLua::KeywordSet7:
    case QsciLexerLua::KeywordSet8:
        return QColor(0xd0, 0xa0, 0xe0);
    case QsciLexerLua::Label:
        return QColor(0xe0, 0xd0, 0x80);
    default:
        return QColor();
    }
}

EditorPaletteWatch::EditorPaletteWatch(QsciScintilla *editor)
    : QObject(editor)
{
    setObjectName(QStringLiteral("EditorPaletteWatch"));
    // Parented to the editor, so it is deleted with it, and filtering its events means it hears
    // them before the editor handles them.
    editor->installEventFilter(this);
}

EditorPaletteWatch *EditorPaletteWatch::of(QsciScintilla *editor)
{
    // Only direct children count, so a watch of a widget inside the editor is not taken for this
    // one's.
    if (auto *watch = editor->findChild<EditorPaletteWatch *>(QString(), Qt::FindDirectChildrenOnly))
        return watch;
    return new EditorPaletteWatch(editor);
}

bool EditorPaletteWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::PaletteChange)
        emit paletteChanged();
    // Returning the base filter's false lets the editor still handle every event, the palette
    // change included.
    return QObject::eventFilter(watched, event);
}

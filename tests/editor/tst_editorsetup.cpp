/*
 * Tests configureEditor and configureEditorHighlights on a QsciScintilla with a LuaLexer.
 * ConfiguredEditor builds the font, lexer and editor, hands the lexer the library's module names,
 * and then runs both set-up calls in that order. Each test reads the result back through
 * QScintilla accessors, through raw SendScintilla messages, or from the painted pixels of the
 * marker margin. Several tests set a palette after the set-up and check that markers, lexer styles
 * and the caret line follow it. Colours returned by Scintilla are compared through
 * scintillaColour, which packs a QColor in Scintilla's byte order.
 */
#include "editorcolours.h"
#include "editorsetup.h"
#include "lualexer.h"
#include "modules.h"

#include <Qsci/qscilexerlua.h>
#include <Qsci/qsciscintilla.h>

#include <QImage>
#include <QPalette>
#include <QTest>

#include <memory>

namespace {

// Margin numbers as the checks below expect them: line numbers in margin 0 and folding in margin
// 2.
constexpr int LineNumberMargin = 0;
constexpr int FoldMargin = 2;

// Scintilla reports colours as 0xBBGGRR.
long scintillaColour(const QColor &colour)
{
    // Red 0x12, green 0x34 and blue 0x56 pack to 0x563412.
    return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
}

struct ConfiguredEditor
{
    QFont font{QStringLiteral("Courier"), 11};
    std::unique_ptr<LuaLexer> lexer = std::make_unique<LuaLexer>();
    std::unique_ptr<QsciScintilla> editor = std::make_unique<QsciScintilla>();
    EditorMarkers markers;

    ConfiguredEditor()
    {
        font.setFixedPitch(true);
        // The window hands the lexer the module names of the library's registration.
        QStringList modules;
        for (const ModuleMembers &module : LibraryModuleMembers())
            modules.append(module.name);
        lexer->setModuleNames(modules);
        // Module names must reach the lexer before configureEditor attaches it, so that library
        // names are styled from the start.
        markers = configureEditor(editor.get(), lexer.get(), font);
        configureEditorHighlights(editor.get());
    }

    // The editor is reset first, so it is gone before the lexer it was given is destroyed.
    ~ConfiguredEditor() { editor.reset(); }

    long send(unsigned message, unsigned long wParam = 0) const
    {
        // The long(0) lParam selects the SendScintilla overload that takes a long, and the
        // message's result is returned unchanged.
        return editor->SendScintilla(message, wParam, long(0));
    }

    // The marker margin's strip for the first line, as painted.
    QImage markerCell() const
    {
        // RGB32 gives opaque pixels, so the exact QColor comparison in containsColour can match.
        const QImage shot = editor->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The strip is taken to start right after the frame and the line-number margin.
        const int left = editor->frameWidth() + editor->marginWidth(LineNumberMargin);
        const int top = editor->frameWidth();
        return shot.copy(left, top, editor->marginWidth(MarkerMargin), editor->textHeight(0));
    }
};

// Light text on dark paper, as a dark GUI style gives the widgets.
QPalette darkPalette()
{
    // Builds the palette from a single colour, then overrides Base and Text with dark paper and
    // light text.
    QPalette palette(QColor(0x35, 0x35, 0x35));
    palette.setColor(QPalette::Base, QColor(0x23, 0x23, 0x23));
    palette.setColor(QPalette::Text, QColor(0xe0, 0xe0, 0xe0));
    return palette;
}

bool containsColour(const QImage &image, const QColor &colour)
{
    // Scans row by row and returns on the first pixel that equals the colour exactly.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                return true;
    return false;
}

} // namespace

class TestEditorSetup : public QObject
{
    Q_OBJECT

private slots:
    void markerNumbersAreTheFirstFree();
    void markerSymbols();
    void markerColours_data();
    void markerColours();
    void lexerColoursAndFonts();
    void lexerColoursFollowThePalette();
    void namesStyledAsLibraryFunctions_data();
    void namesStyledAsLibraryFunctions();
    void foldingIndentationAndEdge();
    void redoKeys_data();
    void redoKeys();
    void marginsKeepFiveDigits();
    void braceAndCaretLineColours();
};

void TestEditorSetup::markerNumbersAreTheFirstFree()
{
    // A fresh editor is expected to number its five markers 0 to 4.
    const ConfiguredEditor fresh;
    QCOMPARE(fresh.markers.breakpoint, 0);
    QCOMPARE(fresh.markers.currentLine, 1);
    QCOMPARE(fresh.markers.haltedLine, 2);
    QCOMPARE(fresh.markers.frameLine, 3);
    QCOMPARE(fresh.markers.breakpointSettings, 4);
}

void TestEditorSetup::markerSymbols()
{
    const ConfiguredEditor setup;
    QCOMPARE(setup.send(QsciScintillaBase::SCI_MARKERSYMBOLDEFINED, setup.markers.breakpoint),
             long(QsciScintilla::Circle));
    QCOMPARE(setup.send(QsciScintillaBase::SCI_MARKERSYMBOLDEFINED, setup.markers.currentLine),
             long(QsciScintilla::RightArrow));
    QCOMPARE(setup.send(QsciScintillaBase::SCI_MARKERSYMBOLDEFINED, setup.markers.breakpointSettings),
             long(QsciScintilla::LeftSideSplitter));
    // The halted and frame markers paint the whole line's background instead of a margin symbol.
    for (int background : {setup.markers.haltedLine, setup.markers.frameLine})
        QCOMPARE(setup.send(QsciScintillaBase::SCI_MARKERSYMBOLDEFINED, background),
                 long(QsciScintilla::Background));
}

void TestEditorSetup::markerColours_data()
{
    QTest::addColumn<bool>("halted");
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QColor>("fill");
    QTest::addColumn<QColor>("outline");

    // On the dark palette the expected colours come from editorColours; on the light one they are
    // fixed as white or green with a black outline.
    const EditorColours &onDark = editorColours(darkPalette());
    QTest::newRow("breakpoint: white circle") << false << false << QColor(Qt::white) << QColor(Qt::black);
    QTest::newRow("halted line: green arrow") << true << false << QColor(Qt::green) << QColor(Qt::black);
    QTest::newRow("dark palette: breakpoint") << false << true << onDark.breakpointFill << onDark.markerOutline;
    QTest::newRow("dark palette: halted line") << true << true << onDark.currentLineFill << onDark.markerOutline;
}

// The palette may change after the set-up: the markers follow it.
void TestEditorSetup::markerColours()
{
    QFETCH(bool, halted);
    QFETCH(bool, dark);
    QFETCH(QColor, fill);
    QFETCH(QColor, outline);

    ConfiguredEditor setup;
    if (dark)
        setup.editor->setPalette(darkPalette());
    // The widget needs a size before grab() can paint its margins.
    setup.editor->resize(400, 200);
    setup.editor->setText(QStringLiteral("x = 1\ny = 2\n"));
    // Checking the unmarked strip first shows that any fill or outline found later comes from the
    // marker.
    const QImage empty = setup.markerCell();
    QVERIFY(!containsColour(empty, fill));
    QVERIFY(!containsColour(empty, outline));

    setup.editor->markerAdd(0, halted ? setup.markers.currentLine : setup.markers.breakpoint);
    const QImage marked = setup.markerCell();
    QVERIFY(containsColour(marked, fill));
    QVERIFY(containsColour(marked, outline));
}

void TestEditorSetup::lexerColoursAndFonts()
{
    const ConfiguredEditor setup;
    QsciLexerLua reference;
    QCOMPARE(setup.editor->lexer(), setup.lexer.get());
    // The qualified call reaches QsciLexer's own defaultFont, bypassing any LuaLexer override.
    QCOMPARE(setup.lexer->QsciLexer::defaultFont(), setup.font);
    const QColor defaultPaper = reference.defaultPaper(QsciLexerLua::Default);
    // Styles with an empty description in the stock Lua lexer are unused and are skipped.
    for (int style = 0; style < 128; ++style) {
        if (reference.description(style).isEmpty())
            continue;
        // Only the library-function groups, from BasicFunctions to CoroutinesIOSystemFacilities,
        // turn dark red; every other style keeps the stock colour. All styles share the default
        // paper and the configured font.
        const bool libraryGroup = style >= QsciLexerLua::BasicFunctions
            && style <= QsciLexerLua::CoroutinesIOSystemFacilities;
        const QColor expectedText = libraryGroup ? QColor(Qt::darkRed) : reference.defaultColor(style);
        QVERIFY2(setup.lexer->color(style) == expectedText, qPrintable(reference.description(style)));
        QVERIFY2(setup.lexer->paper(style) == defaultPaper, qPrintable(reference.description(style)));
        QVERIFY2(setup.lexer->font(style) == setup.font, qPrintable(reference.description(style)));
    }
}

// On a dark palette every described style is light on the palette's base; back on the
// light one, every style is as it was set up.
void TestEditorSetup::lexerColoursFollowThePalette()
{
    const ConfiguredEditor setup;
    const QPalette light = setup.editor->palette();
    // Records the colour and paper of every described style under the light palette, for
    // comparison after switching back.
    QMap<int, QPair<QColor, QColor>> lightStyles;
    for (int style = 0; style < 128; ++style) {
        if (!setup.lexer->description(style).isEmpty())
            lightStyles.insert(style, {setup.lexer->color(style), setup.lexer->paper(style)});
    }
    setup.editor->setPalette(darkPalette());
    for (auto it = lightStyles.cbegin(); it != lightStyles.cend(); ++it) {
        const QString name = setup.lexer->description(it.key());
        QVERIFY2(setup.lexer->paper(it.key()) == darkPalette().color(QPalette::Base), qPrintable(name));
        // The test counts a colour as light when its lightness is at least 128.
        QVERIFY2(setup.lexer->color(it.key()).lightness() >= 128, qPrintable(name));
    }
    QCOMPARE(setup.send(QsciScintillaBase::SCI_GETCARETLINEBACK), scintillaColour(editorColours(darkPalette()).caretLine));

    setup.editor->setPalette(light);
    for (auto it = lightStyles.cbegin(); it != lightStyles.cend(); ++it) {
        const QString name = setup.lexer->description(it.key());
        QVERIFY2(setup.lexer->color(it.key()) == it.value().first, qPrintable(name));
        QVERIFY2(setup.lexer->paper(it.key()) == it.value().second, qPrintable(name));
    }
    // Back on the light palette the caret line returns to the same colour that
    // braceAndCaretLineColours expects.
    QCOMPARE(setup.send(QsciScintillaBase::SCI_GETCARETLINEBACK), scintillaColour(QColor(QStringLiteral("#f1f1f1"))));
}

void TestEditorSetup::namesStyledAsLibraryFunctions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("style");
    // Includes module names such as "sys" and "gfx", which come from the list handed to the lexer
    // at construction.
    for (const char *basic : {"print", "type", "tostring", "assert", "select", "pairs", "setmetatable",
                              "sys", "bit", "dia", "tab", "gfx", "vgfx", "math_ex", "array", "crc",
                              "string_ex"})
        QTest::newRow(basic) << QString::fromLatin1(basic) << int(QsciLexerLua::BasicFunctions);
    QTest::newRow("string.format") << QStringLiteral("string.format") << int(QsciLexerLua::StringTableMathsFunctions);
    // A name that merely starts with "print" stays a plain identifier.
    QTest::newRow("plain name") << QStringLiteral("printer") << int(QsciLexerLua::Identifier);
    // A name not in the lexer's lists is styled as an identifier.
    QTest::newRow("old name gone") << QStringLiteral("tinsert") << int(QsciLexerLua::Identifier);
}

void TestEditorSetup::namesStyledAsLibraryFunctions()
{
    QFETCH(QString, name);
    QFETCH(int, style);
    ConfiguredEditor configured;
    // "x = " is four characters long, so the name starts at position 4, where its style is read.
    configured.editor->setText(QStringLiteral("x = ") + name + QStringLiteral("\n"));
    // Colourising from 0 to -1 styles the whole document at once, instead of waiting for painting.
    configured.editor->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1);
    QCOMPARE(int(configured.send(QsciScintillaBase::SCI_GETSTYLEAT, 4)), style);
}

void TestEditorSetup::redoKeys_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Ctrl+Shift+Z, as the Edit menu shows") << int(Qt::ControlModifier | Qt::ShiftModifier);
    QTest::newRow("Ctrl+Y") << int(Qt::ControlModifier);
}

void TestEditorSetup::redoKeys()
{
    QFETCH(int, modifiers);
    // Rows with Shift test Ctrl+Shift+Z; the others test Ctrl+Y.
    const Qt::Key key = modifiers & Qt::ShiftModifier ? Qt::Key_Z : Qt::Key_Y;
    ConfiguredEditor configured;
    QTest::keyClicks(configured.editor.get(), QStringLiteral("abc"));
    QCOMPARE(configured.editor->text(), QStringLiteral("abc"));
    // The three typed characters undo as one step, leaving the text empty.
    QTest::keyClick(configured.editor.get(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(configured.editor->text(), QString());
    QTest::keyClick(configured.editor.get(), key, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(configured.editor->text(), QStringLiteral("abc"));
}

void TestEditorSetup::foldingIndentationAndEdge()
{
    const ConfiguredEditor setup;
    // A default editor supplies the stock tab width, which set-up must leave alone.
    const QsciScintilla untouched;
    QCOMPARE(setup.editor->folding(), QsciScintilla::BoxedTreeFoldStyle);
    QCOMPARE(int(setup.send(QsciScintillaBase::SCI_GETMARGINMASKN, FoldMargin)),
             int(QsciScintillaBase::SC_MASK_FOLDERS));
    QVERIFY(setup.editor->autoIndent());
    QVERIFY(setup.editor->tabIndents());
    QVERIFY(!setup.editor->indentationsUseTabs());
    QCOMPARE(setup.editor->indentationWidth(), 2);
    QCOMPARE(setup.editor->tabWidth(), untouched.tabWidth());
    QCOMPARE(setup.editor->edgeMode(), QsciScintilla::EdgeLine);
    QCOMPARE(setup.editor->edgeColumn(), 80);
    QVERIFY(setup.editor->isUtf8());
}

void TestEditorSetup::marginsKeepFiveDigits()
{
    const ConfiguredEditor setup;
    QVERIFY(setup.editor->marginLineNumbers(LineNumberMargin));
    QVERIFY(!setup.editor->marginSensitivity(LineNumberMargin));
    QCOMPARE(setup.editor->marginWidth(MarkerMargin), 30);
    QVERIFY(setup.editor->marginSensitivity(MarkerMargin));

    // Measures five zeros in the line-number style, the width the margin is expected to have.
    const long fiveDigits = setup.editor->SendScintilla(QsciScintillaBase::SCI_TEXTWIDTH,
                                                        QsciScintillaBase::STYLE_LINENUMBER, "00000");
    QCOMPARE(long(setup.editor->marginWidth(LineNumberMargin)), fiveDigits);
    // 120000 newlines make 120001 lines, which needs six digits, yet the margin keeps the
    // five-digit width.
    setup.editor->setText(QString(QLatin1Char('\n')).repeated(120000));
    QCOMPARE(long(setup.editor->marginWidth(LineNumberMargin)), fiveDigits);
}

void TestEditorSetup::braceAndCaretLineColours()
{
    const ConfiguredEditor setup;
    QCOMPARE(setup.editor->braceMatching(), QsciScintilla::SloppyBraceMatch);
    QCOMPARE(setup.send(QsciScintillaBase::SCI_STYLEGETBACK, QsciScintillaBase::STYLE_BRACELIGHT),
             scintillaColour(QColor(QStringLiteral("#ffe4e4"))));
    // The caret line is expected to be highlighted.
    QCOMPARE(setup.send(QsciScintillaBase::SCI_GETCARETLINEVISIBLE), 1L);
    QCOMPARE(setup.send(QsciScintillaBase::SCI_GETCARETLINEBACK),
             scintillaColour(QColor(QStringLiteral("#f1f1f1"))));
}

QTEST_MAIN(TestEditorSetup)
#include "tst_editorsetup.moc"

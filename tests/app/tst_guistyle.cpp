/*
 * Checks the Dark GUI style by reading colours back from the live widgets: Scintilla style colours
 * through SendScintilla, palette roles, the console's error format and a pixel of a rendered
 * diagram. Each test starts a fresh window through startWindow, which restores settings, fills the
 * editor with the Lua sample and creates a diagram named "d", so every probe has something to
 * read. Settings go to a temporary folder set in initTestCase and are cleared before each test.
 * cleanup puts back the application style that was current at start, so no test inherits Dark.
 */
#include "diagramview.h"
#include "editorcolours.h"
#include "guistyle.h"
#include "myscintilla.h"
#include "qconsolewidget.h"
#include "scripteddialogs.h"
#include "windowmain.h"
#include "windowsettings.h"

#include <Qsci/qscilexerlua.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSettings>
#include <QStyle>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>

#include <functional>

// The Dark entry of the GUI style menu: a dark palette for the widgets, and the
// editor, the console and the diagrams in colours that stay readable on it; stored as
// the other styles are, and undone by choosing another style.

namespace {

// A script with every kind of text the Lua lexer tells apart.
const char *const EveryKindOfText =
    "-- a line comment\n"
    "--[[ a block\n comment ]]\n"
    "local n, x = 42, 0x1f + 3.5e2\n"
    "local s = \"text\" .. 'c' .. [[long\nstring]]\n"
    "print(tostring(n)) string.format('%d', n) io.write('x') coroutine.yield()\n"
    "if n >= 2 and not s then return nil end\n"
    "::again:: goto again\n"
    "#!preprocessor\n"
    "local u = \"unclosed\n";

// Relative luminance and contrast ratio as the web's accessibility guidelines define
// them; 4.5 is their least for ordinary text.
double luminance(const QColor &colour)
{
    // Turns a 0..1 sRGB channel into linear light. For example, 0.5 gives ((0.5 + 0.055) /
    // 1.055)^2.4 ≈ 0.214.
    const auto channel = [](double value) {
        return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so white has luminance 1 and black has 0.
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour always goes on top, so argument order does not matter. Black on white
    // gives (1 + 0.05) / (0 + 0.05) = 21, and equal colours give 1.
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

constexpr double ReadableContrast = 4.5;

// Scintilla reports colours as 0xBBGGRR.
QColor fromScintilla(long colour)
{
    // Takes red from the low byte, so 0x0000ff reads as pure red.
    return QColor(int(colour & 0xff), int((colour >> 8) & 0xff), int((colour >> 16) & 0xff));
}

QColor styleFore(const QsciScintilla *editor, int style)
{
    return fromScintilla(editor->SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, style));
}

QColor styleBack(const QsciScintilla *editor, int style)
{
    return fromScintilla(editor->SendScintilla(QsciScintillaBase::SCI_STYLEGETBACK, style));
}

// The styles the lexer gave the text.
QSet<int> stylesInUse(QsciScintilla *editor)
{
    // Styles the whole document (0 to -1) now, so every position carries its lexer style before it
    // is read.
    editor->SendScintilla(QsciScintillaBase::SCI_COLOURISE, 0, -1);
    QSet<int> styles;
    const long length = editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    // Sends one message per character, which is acceptable for the short sample.
    for (long position = 0; position < length; ++position)
        styles.insert(int(editor->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, position)));
    return styles;
}

QColor firstFormatColour(const QTextBlock &block)
{
    const QVector<QTextLayout::FormatRange> formats = block.layout()->formats();
    // An invalid QColor when the block has no format ranges, which the later isValid check
    // rejects.
    return formats.isEmpty() ? QColor() : formats.first().format.foreground().color();
}

QColor plotBackground(QCustomPlot *plot)
{
    // Renders the plot into a 60×40 pixmap and takes the pixel at (1,1), near a corner, as its
    // background.
    return plot->toPixmap(60, 40).toImage().pixelColor(1, 1);
}

QAction *styleEntry(const WindowMain &window, const QString &text)
{
    // Matches the entry by its visible text and returns null when none matches; callers check for
    // that.
    for (QAction *entry : window.form().menuGUI_style->actions()) {
        if (entry->text() == text)
            return entry;
    }
    return nullptr;
}

// Every colour the look decides, each read back from what shows it.
using Probe = std::function<QColor(WindowMain &)>;

QList<QPair<QString, Probe>> colourProbes()
{
    // The fixed probes cover the palette, the editor's marks and margin, the console and the
    // diagram; the loop below adds two probes per lexer style.
    QList<QPair<QString, Probe>> probes{
        {"window", [](WindowMain &) { return QApplication::palette().color(QPalette::Window); }},
        {"caret line", [](WindowMain &w) {
             return fromScintilla(w.form().scintilla->SendScintilla(QsciScintillaBase::SCI_GETCARETLINEBACK));
         }},
        {"edge", [](WindowMain &w) {
             return fromScintilla(w.form().scintilla->SendScintilla(QsciScintillaBase::SCI_GETEDGECOLOUR));
         }},
        {"margin text", [](WindowMain &w) { return styleFore(w.form().scintilla, QsciScintillaBase::STYLE_LINENUMBER); }},
        {"margin", [](WindowMain &w) { return styleBack(w.form().scintilla, QsciScintillaBase::STYLE_LINENUMBER); }},
        {"matched brace", [](WindowMain &w) { return styleBack(w.form().scintilla, QsciScintillaBase::STYLE_BRACELIGHT); }},
        {"console error", [](WindowMain &w) { return w.form().console->errorColor(); }},
        {"diagram background", [](WindowMain &w) { return plotBackground(w.diagramView()->plot("d")); }},
        {"diagram tick labels", [](WindowMain &w) {
             return w.diagramView()->plot("d")->xAxis->tickLabelColor();
         }},
    };
    const QsciLexerLua lexer;
    // Only style numbers the Lua lexer describes get probes, so the number of rows follows the
    // lexer.
    for (int style = 0; style <= QsciScintillaBase::STYLE_MAX; ++style) {
        if (lexer.description(style).isEmpty())
            continue;
        probes.append({QStringLiteral("style %1 text").arg(style),
                       [style](WindowMain &w) { return styleFore(w.form().scintilla, style); }});
        probes.append({QStringLiteral("style %1 paper").arg(style),
                       [style](WindowMain &w) { return styleBack(w.form().scintilla, style); }});
    }
    return probes;
}

} // namespace

class TestGuiStyle : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void darkTextIsReadable();
    void darkMarksAndConsoleAreReadable_data();
    void darkMarksAndConsoleAreReadable();
    void darkIsStoredAndRestored();
    void anotherStyleBringsTheLightColoursBack_data();
    void anotherStyleBringsTheLightColoursBack();

private:
    std::unique_ptr<WindowMain> startWindow();
    void chooseDark(WindowMain &window);

    QTemporaryDir configDir;
    QString defaultStyle;
    ScriptedDialogs user;
};

void TestGuiStyle::initTestCase()
{
    // User-scope settings files go to the temporary folder before any window reads or writes
    // settings.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, configDir.path());
    defaultStyle = QApplication::style()->objectName();
}

void TestGuiStyle::init()
{
    // Without this, a style stored by one test would come back in the next window's
    // restoreSettings.
    openSettingsStore()->clear();
}

void TestGuiStyle::cleanup()
{
    QApplication::setStyle(defaultStyle);
}

std::unique_ptr<WindowMain> TestGuiStyle::startWindow()
{
    auto window = std::make_unique<WindowMain>();
    window->setUserDialogs(user.dialogs());
    window->show();
    // Settings are restored after show, so the stored style is applied to a visible window.
    window->restoreSettings();
    window->form().scintilla->setText(QString::fromLatin1(EveryKindOfText));
    window->diagramView()->newDiagram(QStringLiteral("d"));
    return window;
}

void TestGuiStyle::chooseDark(WindowMain &window)
{
    QAction *dark = styleEntry(window, QStringLiteral("Dark"));
    QVERIFY(dark != nullptr);
    // Triggered as the menu would be; being checked afterwards shows it became the selected style
    // entry.
    dark->trigger();
    QVERIFY(dark->isChecked());
}

// Light text on dark paper, and every style the lexer gives the script readable there.
void TestGuiStyle::darkTextIsReadable()
{
    const auto window = startWindow();
    chooseDark(*window);
    // Qt lightness runs from 0 to 255, so below 80 is clearly dark.
    QVERIFY(QApplication::palette().color(QPalette::Window).lightness() < 80);
    MyScintilla *editor = window->form().scintilla;
    // The paper beyond the text too.
    const QColor paper = styleBack(editor, QsciScintillaBase::STYLE_DEFAULT);
    const QColor text = styleFore(editor, QsciLexerLua::Default);
    QCOMPARE(styleBack(editor, QsciLexerLua::Default), paper);
    QVERIFY2(paper.lightness() < 60 && text.lightness() > 180, qPrintable(paper.name() + " " + text.name()));

    // Colourising the sample must yield at least 12 distinct styles; otherwise the loop would
    // check too few kinds of text.
    const QSet<int> styles = stylesInUse(editor);
    // Comments, numbers, keywords, strings, operators, names, the library and more.
    QVERIFY2(styles.size() >= 12, qPrintable(QString::number(styles.size())));
    for (int style : styles) {
        const QColor fore = styleFore(editor, style);
        const QColor back = styleBack(editor, style);
        // Every style's paper must equal the default paper, so no token shows a lighter patch.
        QCOMPARE(back, paper);
        QVERIFY2(contrast(fore, back) >= ReadableContrast,
                 qPrintable(QStringLiteral("style %1 (%2): %3 on %4, contrast %5")
                                .arg(style)
                                .arg(editor->lexer()->description(style), fore.name(), back.name())
                                .arg(contrast(fore, back))));
    }
}

// Each row: a text colour and the background it shows on, in the dark look.
void TestGuiStyle::darkMarksAndConsoleAreReadable_data()
{
    QTest::addColumn<QString>("what");
    const QStringList rows{"caret line", "halted line", "call stack frame line", "error line", "matched brace",
                           "line numbers", "console error", "console text", "diagram axes", "diagram legend"};
    for (const QString &row : rows)
        QTest::newRow(qPrintable(row)) << row;
}

void TestGuiStyle::darkMarksAndConsoleAreReadable()
{
    QFETCH(QString, what);
    const auto window = startWindow();
    chooseDark(*window);
    MyScintilla *editor = window->form().scintilla;
    const EditorColours &colours = editorColours(editor->palette());
    const QColor text = styleFore(editor, QsciLexerLua::Default);
    QConsoleWidget *console = window->form().console;
    // The leading newline starts the error on a line of its own. The loop walks back from the last
    // block, empty after the trailing newline, to the line beginning "ERROR: ".
    console->Write(QStringLiteral("\nERROR: [string \"x\"]:1: failed\n"));
    QTextBlock errorLine = console->document()->lastBlock();
    while (errorLine.isValid() && !errorLine.text().startsWith(QLatin1String("ERROR: ")))
        errorLine = errorLine.previous();
    QCustomPlot *plot = window->diagramView()->plot(QStringLiteral("d"));

    // Each entry pairs a foreground with the background it is drawn on. The marker lines (caret,
    // halted, frame, error) are paired with the default text colour.
    const QMap<QString, QPair<QColor, QColor>> pairs{
        {"caret line", {text, fromScintilla(editor->SendScintilla(QsciScintillaBase::SCI_GETCARETLINEBACK))}},
        {"halted line", {text, colours.haltedLine}},
        {"call stack frame line", {text, colours.frameLine}},
        {"error line", {text, colours.errorLine}},
        {"matched brace", {styleFore(editor, QsciScintillaBase::STYLE_BRACELIGHT),
                           styleBack(editor, QsciScintillaBase::STYLE_BRACELIGHT)}},
        {"line numbers", {styleFore(editor, QsciScintillaBase::STYLE_LINENUMBER),
                          styleBack(editor, QsciScintillaBase::STYLE_LINENUMBER)}},
        {"console error", {firstFormatColour(errorLine), console->palette().color(QPalette::Base)}},
        {"console text", {console->palette().color(QPalette::Text), console->palette().color(QPalette::Base)}},
        {"diagram axes", {plot->xAxis->tickLabelColor(), plotBackground(plot)}},
        {"diagram legend", {plot->legend->textColor(), plotBackground(plot)}},
    };
    // An unknown key yields two invalid colours, which the next check rejects.
    const QPair<QColor, QColor> pair = pairs.value(what);
    QVERIFY(pair.first.isValid() && pair.second.isValid());
    // The background must be dark as well as in contrast, so light text on light paper cannot
    // pass.
    QVERIFY2(pair.second.lightness() < 128, qPrintable(pair.second.name()));
    QVERIFY2(contrast(pair.first, pair.second) >= ReadableContrast,
             qPrintable(QStringLiteral("%1 on %2: %3").arg(pair.first.name(), pair.second.name()).arg(contrast(pair.first, pair.second))));
}

void TestGuiStyle::darkIsStoredAndRestored()
{
    {
        // The window lives only in this block; clearing the modified flag lets close go through
        // without asking, and its settings are stored by then.
        const auto window = startWindow();
        chooseDark(*window);
        window->form().scintilla->setModified(false);
        QVERIFY(window->close());
    }
    // The style is stored under its lowercase name.
    QCOMPARE(openSettingsStore()->value(QStringLiteral("WindowMain/Style")).toString(), QStringLiteral("dark"));
    // Resetting to the light default first shows that the next window restores Dark from the
    // store.
    QApplication::setStyle(defaultStyle);
    QVERIFY(QApplication::palette().color(QPalette::Window).lightness() > 128);

    const auto window = startWindow();
    QCOMPARE(QApplication::style()->objectName(), QStringLiteral("dark"));
    QVERIFY(styleEntry(*window, QStringLiteral("Dark"))->isChecked());
    QVERIFY(QApplication::palette().color(QPalette::Window).lightness() < 80);
    QVERIFY(styleBack(window->form().scintilla, QsciScintillaBase::STYLE_DEFAULT).lightness() < 60);
    QVERIFY(plotBackground(window->diagramView()->plot(QStringLiteral("d"))).lightness() < 60);
}

// Each row: one colour the look decides; after Dark and back it is what it was.
void TestGuiStyle::anotherStyleBringsTheLightColoursBack_data()
{
    QTest::addColumn<int>("probe");
    const QList<QPair<QString, Probe>> probes = colourProbes();
    for (int i = 0; i < probes.size(); ++i)
        QTest::newRow(qPrintable(probes.at(i).first)) << i;
}

void TestGuiStyle::anotherStyleBringsTheLightColoursBack()
{
    QFETCH(int, probe);
    // The data rows carry only an index; colourProbes builds its list in a fixed order, so the
    // same index picks the same probe here.
    const Probe read = colourProbes().at(probe).second;
    const auto window = startWindow();
    // Fusion serves as the light reference, so "before" is read under a known style rather than
    // the platform default.
    QAction *light = styleEntry(*window, QStringLiteral("Fusion"));
    QVERIFY(light != nullptr);
    light->trigger();
    const QColor before = read(*window);
    chooseDark(*window);
    const QColor dark = read(*window);
    light->trigger();
    // Going back to Fusion must restore exactly the colour read before Dark.
    QCOMPARE(read(*window), before);
    // The probe reads something the look changes: the table has no idle rows.
    QVERIFY2(dark != before, qPrintable(before.name()));
}

QTEST_MAIN(TestGuiStyle)
#include "tst_guistyle.moc"

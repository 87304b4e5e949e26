#include "breakpointmargin.h"
#include "editorcolours.h"
#include "editorsetup.h"
#include "luathread.h"
#include "lualexer.h"
#include "myscintilla.h"

#include <QFont>
#include <QtTest>

#include <memory>

namespace {

// An editor set up as the window's, its margin and a script thread to hand to.
struct Margin
{
    explicit Margin(const QString &script)
        : thread(nullptr, nullptr, nullptr, nullptr)
    {
        markers = configureEditor(&editor, &lexer, QFont());
        editor.setText(script);
        margin = std::make_unique<BreakpointMargin>(
            &editor, &thread, BreakpointMargin::Markers{markers.breakpoint, markers.breakpointSettings},
            [this] {
                ++textReads;
                return editor.text().toLatin1();
            },
            [this](const QString &text) { status = text; });
    }

    QList<int> lines(int marker) const
    {
        QList<int> marked;
        for (int line = editor.markerFindNext(0, 1 << marker); line >= 0;
             line = editor.markerFindNext(line + 1, 1 << marker))
            marked << line;
        return marked;
    }
    QList<int> breakpointLines() const { return lines(markers.breakpoint); }

    // Whether the marker margin shows the colour.
    bool markerMarginShows(const QColor &colour)
    {
        const QImage shot = editor.grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRect cell(editor.frameWidth() + editor.marginWidth(0), editor.frameWidth(),
                         editor.marginWidth(MarkerMargin), editor.viewport()->height());
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                if (shot.pixelColor(x, y) == colour)
                    return true;
        return false;
    }

    LuaLexer lexer;
    MyScintilla editor;
    LuaThread thread;
    EditorMarkers markers;
    std::unique_ptr<BreakpointMargin> margin;
    int textReads = 0;
    QString status;
};

const char *const Script = "-- setup\n"     // 0
                           "local a = 1\n"  // 1
                           "\n"             // 2
                           "-- note\n"      // 3
                           "a = a + 1\n"    // 4
                           "print(a)\n"     // 5
                           "-- end\n";      // 6

} // namespace

class TestBreakpointMargin : public QObject
{
    Q_OBJECT

private slots:
    // Only a line that holds code can halt: a click goes to the next one, or sets
    // nothing when none follows; a script that does not compile keeps the line.
    void clickGoesToCode_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<int>("clicked");
        QTest::addColumn<QList<int>>("marked");
        QTest::addColumn<QString>("status");
        QTest::newRow("code line") << Script << 1 << QList<int>{1} << QString();
        QTest::newRow("comment above code") << Script << 0 << QList<int>{1}
                                            << "breakpoint set on line 2, the next that holds code";
        QTest::newRow("blank and comment") << Script << 2 << QList<int>{4}
                                           << "breakpoint set on line 5, the next that holds code";
        QTest::newRow("no code follows") << Script << 6 << QList<int>{}
                                         << "no code at or after line 7: no breakpoint set";
        QTest::newRow("syntax error") << "x = = 1\n\n" << 1 << QList<int>{1} << QString();
    }

    void clickGoesToCode()
    {
        QFETCH(QString, script);
        QFETCH(int, clicked);
        QFETCH(QList<int>, marked);
        QFETCH(QString, status);
        Margin margin(script);
        margin.margin->toggle(clicked);
        QCOMPARE(margin.breakpointLines(), marked);
        QCOMPARE(margin.status, status);
        for (int line : marked)
            QVERIFY(margin.thread.IsBreakpoint(line + 1));
        // A second click on the breakpoint removes it.
        for (int line : marked)
            margin.margin->toggle(line);
        QCOMPARE(margin.breakpointLines(), QList<int>{});
        for (int line : marked)
            QVERIFY(!margin.thread.IsBreakpoint(line + 1));
    }

    // The code lines are found once per text: clicks read the script again only
    // after it changed, and then see the new lines.
    void codeLinesFollowTheText()
    {
        Margin margin(QString::fromLatin1(Script));
        margin.margin->toggle(0);
        margin.margin->toggle(2);
        QCOMPARE(margin.textReads, 1);
        QCOMPARE(margin.breakpointLines(), QList<int>({1, 4}));
        margin.editor.insertAt(QStringLiteral("b = 2"), 2, 0);
        margin.margin->toggle(2);
        QCOMPARE(margin.textReads, 2);
        QCOMPARE(margin.breakpointLines(), QList<int>({1, 2, 4}));
    }

    // A breakpoint that editing left on a line without code moves, its settings with
    // it, when the list is handed over; the thread then has exactly the markers.
    void handOverMovesBreakpointsToCode()
    {
        Margin margin(QString::fromLatin1(Script));
        margin.margin->toggle(1);
        BreakpointSettings settings;
        settings.condition = QStringLiteral("a == 2");
        margin.margin->applySettings(4, settings);
        QCOMPARE(margin.lines(margin.markers.breakpointSettings), QList<int>{4});
        QCOMPARE(margin.margin->settingsTip(4), settings.Describe());
        margin.editor.insertAt(QStringLiteral("-- "), 4, 0);
        margin.margin->syncToScriptThread();
        QCOMPARE(margin.breakpointLines(), QList<int>({1, 5}));
        QCOMPARE(margin.lines(margin.markers.breakpointSettings), QList<int>{5});
        QCOMPARE(margin.status, QStringLiteral("breakpoints moved to code: line 5 to 6"));
        QVERIFY(margin.thread.IsBreakpoint(2));
        QVERIFY(!margin.thread.IsBreakpoint(5));
        QVERIFY(margin.thread.IsBreakpoint(6));
        QCOMPARE(margin.thread.GetBreakpointSettings(6).condition, settings.condition);

        margin.margin->clearAll();
        QCOMPARE(margin.breakpointLines(), QList<int>{});
        QVERIFY(!margin.thread.IsBreakpoint(2));
        QVERIFY(margin.margin->settingsTip(5).isEmpty());
    }

    // Debug mode's fill stays through a change of the palette, in that palette's
    // colour, and the fill outside debug mode comes back with it.
    void debugModeFillFollowsThePalette()
    {
        Margin margin(QString::fromLatin1(Script));
        margin.editor.resize(400, 200);
        margin.margin->toggle(1);
        QCOMPARE(margin.breakpointLines(), QList<int>{1});
        const QPalette light = margin.editor.palette();
        QPalette dark(QColor(0x35, 0x35, 0x35));
        dark.setColor(QPalette::Base, QColor(0x23, 0x23, 0x23));
        dark.setColor(QPalette::Text, QColor(0xe0, 0xe0, 0xe0));

        margin.margin->showDebugMode(true);
        QVERIFY(margin.markerMarginShows(editorColours(light).debugBreakpointFill));
        margin.editor.setPalette(dark);
        QVERIFY(margin.markerMarginShows(editorColours(dark).debugBreakpointFill));
        margin.margin->showDebugMode(false);
        QVERIFY(margin.markerMarginShows(editorColours(dark).breakpointFill));
        margin.editor.setPalette(light);
        QVERIFY(margin.markerMarginShows(editorColours(light).breakpointFill));
        QVERIFY(!margin.markerMarginShows(editorColours(light).debugBreakpointFill));
    }
};

QTEST_MAIN(TestBreakpointMargin)
#include "tst_breakpointmargin.moc"

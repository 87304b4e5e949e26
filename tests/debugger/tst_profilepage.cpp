/*
 * Checks the heat margin and the profile page against one fixed profile of a small script. fixture
 * builds a ScriptProfile whose stacks list frames innermost first, each frame a function index and
 * a line, and each stack a sample count. HeatMargin marks the lines of a MyScintilla by their
 * share of samples. ProfilePage lists the functions, prints a summary, emits goToLine and saves
 * folded stacks. Each test builds its own editor or page and calls show before asking for any
 * result.
 */
#include "heatmargin.h"
#include "myscintilla.h"
#include "profilepage.h"
#include "scriptprofile.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

namespace {

// 1000 samples of a script whose main chunk (line 1) calls work (defined on line 2)
// from line 5; work spends them on line 3, partly inside string.rep, and one sample
// falls on line 6, under the 0.5 % that earns a mark.
ScriptProfile fixture()
{
    ScriptProfile profile;
    // Entries give a name, a source, a definition line and two flags. rep, the one entry with line
    // -1 and its first flag set, is the C function that the page shows as [C].
    profile.functions = {{QStringLiteral("main chunk"), QStringLiteral("script"), 0, false, true},
                         {QStringLiteral("work"), QStringLiteral("script"), 2, false, true},
                         {QStringLiteral("rep"), QStringLiteral("C"), -1, true, false}};
    profile.stacks = {{{{1, 3}, {0, 5}}, 700, false},
                      {{{2, -1}, {1, 3}, {0, 5}}, 299, false},
                      {{{0, 6}}, 1, false}};
    profile.samples = 1000;
    profile.seconds = 1.0;
    return profile;
}

} // namespace

class TestProfilePage : public QObject
{
    Q_OBJECT

private slots:
    void heatMarksLinesByShare_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<bool>("marked");
        QTest::addColumn<QString>("tip");
        QTest::newRow("caller") << 5 << true << QStringLiteral("99.9 % of samples (own 0.0 %), 999 samples");
        QTest::newRow("hot line with its C time") << 3 << true
                                                  << QStringLiteral("99.9 % of samples (own 99.9 %), 999 samples");
        // One sample of 1000 is 0.1 %, below the 0.5 % threshold, so the line gets neither a mark
        // nor a tip.
        QTest::newRow("under half a percent") << 6 << false << QString();
        QTest::newRow("never sampled") << 1 << false << QString();
    }

    void heatMarksLinesByShare()
    {
        QFETCH(int, line);
        QFETCH(bool, marked);
        QFETCH(QString, tip);
        MyScintilla editor;
        editor.setText(QStringLiteral("local x = 1\nlocal function work()\n  return string.rep('a', 9)\nend\n"
                                      "work()\nx = 2\n"));
        HeatMargin heat(&editor);
        heat.show(fixture());
        QCOMPARE(heat.hasMark(line), marked);
        QCOMPARE(heat.tip(line), tip);
        // Scintilla counts lines from 0 and the margin counts them from 1, hence line - 1.
        QCOMPARE(editor.markersAtLine(line - 1) != 0, marked);
        QVERIFY(editor.marginWidth(HeatMargin::Margin) > 0);
        // Hiding only zeroes the margin width; the marks stay and are still there when the margin
        // is shown again.
        heat.setVisible(false);
        QCOMPARE(editor.marginWidth(HeatMargin::Margin), 0);
        QCOMPARE(heat.hasMark(line), marked);
        heat.setVisible(true);
        // An edit makes the figures stale.
        editor.insertAt(QStringLiteral("-- "), 0, 0);
        // After the edit the marks, the markers and the margin width are all gone, even though the
        // margin is set visible.
        QVERIFY(!heat.hasMark(line));
        QCOMPARE(editor.markersAtLine(line - 1), 0u);
        QCOMPARE(editor.marginWidth(HeatMargin::Margin), 0);
    }

    void heatGrowsWithTheShare()
    {
        ScriptProfile profile = fixture();
        profile.stacks = {{{{0, 1}}, 600, false}, {{{0, 2}}, 300, false}, {{{0, 3}}, 90, false}, {{{0, 4}}, 10, false}};
        MyScintilla editor;
        editor.setText(QStringLiteral("a()\nb()\nc()\nd()\n"));
        HeatMargin heat(&editor);
        heat.show(profile);
        QVERIFY(heat.level(1) > heat.level(2));
        QVERIFY(heat.level(2) > heat.level(3));
        QVERIFY(heat.level(3) > heat.level(4));
        QVERIFY(heat.level(4) >= 1);
    }

    void pageListsFunctionsByTotal()
    {
        ProfilePage page;
        page.show(fixture());
        QTreeWidget *tree = page.functions();
        QCOMPARE(tree->topLevelItemCount(), 3);
        const QStringList expected[] = {{"main chunk", "script", "0.1", "100.0", "1000"},
                                        {"work", "script:2", "70.0", "99.9", "999"},
                                        {"rep", "[C]", "29.9", "29.9", "299"}};
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 5; ++column)
                QCOMPARE(tree->topLevelItem(row)->text(column), expected[row][column]);
        // Thousands are grouped with a space, and the rate is samples over seconds, 1000 / 1.0.
        QCOMPARE(page.summary(), QStringLiteral("1 000 samples in 1.00 s, 1 000 per second"));

        QSignalSpy lines(&page, &ProfilePage::goToLine);
        for (int row = 0; row < 3; ++row)
            emit tree->itemDoubleClicked(tree->topLevelItem(row), 0);
        QCOMPARE(lines.size(), 2); // a C function has no line
        QCOMPARE(lines.at(0).at(0).toInt(), 1);
        QCOMPARE(lines.at(1).at(0).toInt(), 2);
    }

    void emptyProfileSaysNoSamples()
    {
        ProfilePage page;
        page.show(ScriptProfile());
        QCOMPARE(page.summary(), QStringLiteral("no samples"));
        QCOMPARE(page.functions()->topLevelItemCount(), 0);
    }

    void saveWritesTheFoldedStacks()
    {
        QTemporaryDir dir;
        ProfilePage page;
        page.show(fixture());
        const QString path = dir.filePath(QStringLiteral("p.folded"));
        // An empty string means success; the save into a missing folder below must return a
        // message instead.
        QCOMPARE(page.saveProfile(path), QString());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Each folded line names the frames outermost first, joined by ';', followed by the count.
        // The lines come in sorted text order, not in fixture order.
        QCOMPARE(file.readAll(), QByteArray("main chunk (script) 1\n"
                                            "main chunk (script);work (script:2) 700\n"
                                            "main chunk (script);work (script:2);rep [C] 299\n"));
        QVERIFY(!page.saveProfile(dir.filePath(QStringLiteral("missing/p.folded"))).isEmpty());
    }
};

QTEST_MAIN(TestProfilePage)
#include "tst_profilepage.moc"

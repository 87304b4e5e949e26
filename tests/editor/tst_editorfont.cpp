/*
 * Tests how the editor font is chosen: candidatesFrom turns short text descriptions into
 * FontCandidate lists, picksFamily checks the family that pickEditorFamily returns for a point
 * size, and buildsTypewriterFont checks the QFont that chooseEditorFont builds. The rows set out
 * the preference the tests expect. Only fixed-pitch families that offer the requested size count.
 * Among them a name containing "monospace" in any case wins, then one containing "courier", then
 * the first remaining family in list order, and "Courier" when none fits.
 */
#include "editorfont.h"

#include <QTest>

namespace {

// "F:name:sizes" is a fixed-pitch family, "P:name:sizes" a proportional one; sizes are
// comma separated.
QList<FontCandidate> candidatesFrom(const QStringList &descriptions)
{
    QList<FontCandidate> candidates;
    for (const QString &description : descriptions) {
        // Each description needs at least three colon-separated parts, since parts.at(2) is read
        // below.
        const QStringList parts = description.split(QLatin1Char(':'));
        FontCandidate candidate;
        // Any first part other than "F" makes the candidate proportional.
        candidate.fixedPitch = parts.at(0) == QLatin1String("F");
        candidate.family = parts.at(1);
        // "10,12" gives sizes {10, 12}; SkipEmptyParts lets "P:Sans:" give an empty size list.
        for (const QString &size : parts.at(2).split(QLatin1Char(','), Qt::SkipEmptyParts))
            candidate.pointSizes.append(size.toInt());
        candidates.append(candidate);
    }
    return candidates;
}

} // namespace

class TestEditorFont : public QObject
{
    Q_OBJECT

private slots:
    void picksFamily_data();
    void picksFamily();
    void buildsTypewriterFont_data();
    void buildsTypewriterFont();
};

void TestEditorFont::picksFamily_data()
{
    QTest::addColumn<QStringList>("candidates");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<QString>("expected");

    // With no candidates the plain "Courier" fallback is expected.
    QTest::newRow("no family at all") << QStringList() << 11 << "Courier";
    QTest::newRow("only proportional families")
        << QStringList{"P:Monospace Look:11", "P:Courier Look:11"} << 11 << "Courier";
    QTest::newRow("fixed families lack the size")
        << QStringList{"F:DejaVu Sans Mono:10,12", "F:Courier 10 Pitch:9"} << 11 << "Courier";
    // A monospace name wins even though a courier family comes before it in the list.
    QTest::newRow("monospace beats an earlier courier")
        << QStringList{"F:Courier 10 Pitch:11", "F:Plain Fixed:11", "F:Monospace:11"} << 11 << "Monospace";
    QTest::newRow("monospace matched in any case")
        << QStringList{"F:Courier New:11", "F:Nimbus MONOSPACE:11"} << 11 << "Nimbus MONOSPACE";
    QTest::newRow("courier beats an earlier other family")
        << QStringList{"F:Plain Fixed:11", "F:Old cOuRiEr:11"} << 11 << "Old cOuRiEr";
    QTest::newRow("first monospace in database order")
        << QStringList{"F:Alpha Monospace:11", "F:Beta Monospace:11"} << 11 << "Alpha Monospace";
    QTest::newRow("first courier in database order")
        << QStringList{"F:Courier A:11", "F:Courier B:11"} << 11 << "Courier A";
    // Only the whole word "monospace" counts, so "Liberation Mono" loses to the courier family.
    QTest::newRow("mono alone is neither word")
        << QStringList{"F:Liberation Mono:11", "F:Courier 10 Pitch:11"} << 11 << "Courier 10 Pitch";
    QTest::newRow("first remaining family when no word matches")
        << QStringList{"P:Sans:11", "F:Liberation Mono:11", "F:Hack:11"} << 11 << "Liberation Mono";
    QTest::newRow("proportional monospace-named family is skipped")
        << QStringList{"P:Monospace Sans:11", "F:Courier New:11"} << 11 << "Courier New";
    QTest::newRow("monospace without the size is skipped")
        << QStringList{"F:Monospace:10,12", "F:Courier New:11"} << 11 << "Courier New";
    // At size 9 the Monospace family only offers 11, so the courier family is picked.
    QTest::newRow("requested size decides")
        << QStringList{"F:Monospace:11", "F:Courier New:9"} << 9 << "Courier New";
}

void TestEditorFont::picksFamily()
{
    QFETCH(QStringList, candidates);
    QFETCH(int, pointSize);
    QFETCH(QString, expected);

    QCOMPARE(pickEditorFamily(candidatesFrom(candidates), pointSize), expected);
}

void TestEditorFont::buildsTypewriterFont_data()
{
    QTest::addColumn<QStringList>("candidates");
    QTest::addColumn<QString>("family");

    QTest::newRow("nothing fits falls back to Courier") << QStringList{"P:Sans:11"} << "Courier";
    QTest::newRow("a fitting family") << QStringList{"F:Hack:11"} << "Hack";
}

void TestEditorFont::buildsTypewriterFont()
{
    QFETCH(QStringList, candidates);
    QFETCH(QString, family);

    // The size comes first here, while pickEditorFamily takes the candidates first.
    const QFont font = chooseEditorFont(11, candidatesFrom(candidates));
    QCOMPARE(font.family(), family);
    QCOMPARE(font.pointSize(), 11);
    // Fixed pitch is expected even on the fallback row, whose only candidate is proportional.
    QVERIFY(font.fixedPitch());
    QCOMPARE(font.styleHint(), QFont::TypeWriter);
    QCOMPARE(font.styleStrategy(), QFont::PreferDefault);
}

QTEST_MAIN(TestEditorFont)
#include "tst_editorfont.moc"

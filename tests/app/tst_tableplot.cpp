/*
 * Checks how plotDataOf turns a TableArray into x/y points or a problem text, and how tableCellsOf
 * renders nested rows as text cells. The helpers build either shape of TableArray and print
 * PlotData as space-separated "x:y" pairs, so each data row compares with one string.
 */
#include "tableplot.h"

#include <QtTest>

namespace {

// Each value becomes its own one-element row; nested is left as constructed.
TableArray flat(const QVariantList &values)
{
    TableArray array;
    for (const QVariant &value : values)
        array.rows << QVariantList{value};
    return array;
}

TableArray nested(const QList<QVariantList> &rows)
{
    TableArray array;
    array.nested = true;
    array.rows = rows;
    return array;
}

// Indexes y by x's size, so both lists must be equally long; no points give an empty string.
QString points(const PlotData &data)
{
    QStringList texts;
    for (int i = 0; i < data.x.size(); ++i)
        texts << QStringLiteral("%1:%2").arg(data.x[i]).arg(data.y[i]);
    return texts.join(QLatin1Char(' '));
}

} // namespace

Q_DECLARE_METATYPE(TableArray)

class TestTablePlot : public QObject
{
    Q_OBJECT

private slots:
    void plotData_data()
    {
        QTest::addColumn<TableArray>("array");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("problem");
        QTest::newRow("numbers over their index") << flat({3.0, 1.0, 4.5}) << "1:3 2:1 3:4.5" << "";
        QTest::newRow("two-number pairs") << nested({{0.0, 1.0}, {1.0, 2.0}, {2.0, 4.0}}) << "0:1 1:2 2:4" << "";
        QTest::newRow("two equally long arrays") << nested({{1.0, 2.0, 3.0}, {10.0, 20.0, 30.0}})
                                                 << "1:10 2:20 3:30" << "";
        // Two pairs of two fit both readings; the expected "1:5 2:6" rather than "1:2 5:6" shows
        // the two-array reading wins.
        QTest::newRow("two pairs read as two arrays") << nested({{1.0, 2.0}, {5.0, 6.0}}) << "1:5 2:6" << "";
        QTest::newRow("a string among numbers") << flat({1.0, QStringLiteral("x")}) << ""
                                                << "element 2 is not a number";
        QTest::newRow("a pair of three") << nested({{0.0, 1.0}, {1.0, 2.0, 3.0}, {2.0, 4.0}}) << ""
                                         << "a plot needs an array of numbers, an array of two-number pairs or two "
                                            "equally long arrays of numbers";
        // An array that already carries a problem must pass that text through unchanged and yield
        // no points.
        TableArray broken;
        broken.problem = QStringLiteral("element 3 is a table where element 1 is no table");
        QTest::newRow("no array") << broken << "" << broken.problem;
    }

    void plotData()
    {
        QFETCH(TableArray, array);
        QFETCH(QString, expected);
        QFETCH(QString, problem);
        const PlotData data = plotDataOf(array);
        QCOMPARE(points(data), expected);
        QCOMPARE(data.problem, problem);
    }

    void tableCells()
    {
        // Rows may differ in length; columns is expected to be the longest, 3, and 25415700.0 to
        // print without exponent or decimals.
        const TableCells cells = tableCellsOf(nested({{1.0, QStringLiteral("a"), 2.5}, {25415700.0, QStringLiteral("b")}}));
        QCOMPARE(cells.problem, QString());
        QCOMPARE(cells.columns, 3);
        QCOMPARE(cells.rows, (QList<QStringList>{{"1", "a", "2.5"}, {"25415700", "b"}}));
        QCOMPARE(tableCellsOf(flat({1.0, 2.0})).problem, QStringLiteral("a table needs an array of arrays"));
    }
};

QTEST_GUILESS_MAIN(TestTablePlot)
#include "tst_tableplot.moc"

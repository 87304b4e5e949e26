/*
 * Tests ResultTable, which fills a QTableWidget from size, value, row, column and clear requests
 * and saves it with writeCsv. The requests() rows are small text programs that requests() parses
 * into calls, and cells() reads the widget back for comparison. Row and column numbers given to
 * ResultTable count from 1, while the widget's and header's count from 0, so table cell (r, c) is
 * widget item (r - 1, c - 1). The column-fit tests show the widget and poll header section widths
 * with QTRY, so they pass whenever the fit lands within the timeout.
 */
#include "resulttable.h"

#include "timescale.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Writes the table into a fresh temporary directory and returns the file's bytes; the directory is
// removed when the function returns. A file that cannot be opened gives a marker text, so an
// expected empty file, as in the 0 × 0 row, cannot match a missing one.
QByteArray savedText(const ResultTable &table)
{
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("table.csv"));
    table.writeCsv(name);
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<not written>");
    return file.readAll();
}

// A long cell text whose pixel width is compared with column widths; the function also gives the
// neighbour cell that makes every fit run.
QString number()
{
    return QStringLiteral("-0.000123456789012345");
}

// The table's cells as rows of texts; "-" marks a cell without an item.
QStringList cells(const QTableWidget &widget)
{
    QStringList rows;
    for (int r = 0; r < widget.rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < widget.columnCount(); ++c)
            row << (widget.item(r, c) != nullptr ? widget.item(r, c)->text() : QStringLiteral("-"));
        rows << row.join(QLatin1Char('|'));
    }
    return rows;
}

} // namespace

class TestResultTable : public QObject
{
    Q_OBJECT

private slots:
    void requests_data();
    void requests();
    void savedFile_data();
    void savedFile();
    void unwritableFileIsSkipped();
    void columnsFitTheirContents_data();
    void columnsFitTheirContents();
    void userWidthIsKept();
};

// Each row: a little program of requests and the cells it leaves.
void TestResultTable::requests_data()
{
    // program holds lines of a word-named request followed by its arguments, split on single
    // spaces. expected holds one string per widget row, with cells joined by '|'. For example,
    // "value 1 2 x" in a 2 × 3 table fills widget item (0, 1), which gives "-|x|-".
    QTest::addColumn<QStringList>("program");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("value in range") << QStringList{"size 2 3", "value 1 2 x"} << QStringList{"-|x|-", "-|-|-"};
    QTest::newRow("row beyond table") << QStringList{"size 2 3", "value 3 1 x"} << QStringList{"-|-|-", "-|-|-"};
    QTest::newRow("column beyond table") << QStringList{"size 2 3", "value 1 5 x"} << QStringList{"-|-|-", "-|-|-"};
    QTest::newRow("value replaced") << QStringList{"size 1 1", "value 1 1 a", "value 1 1 b"} << QStringList{"b"};
    // Words past the last column are dropped: row 2 takes a, b and c, and d and e are ignored.
    QTest::newRow("row list longer than row")
        << QStringList{"size 2 3", "row 2 a b c d e"} << QStringList{"-|-|-", "a|b|c"};
    // A shorter list replaces only the leading cells; b and c from the earlier request stay.
    QTest::newRow("row list shorter keeps the rest")
        << QStringList{"size 1 3", "row 1 a b c", "row 1 z"} << QStringList{"z|b|c"};
    QTest::newRow("row outside table") << QStringList{"size 1 2", "row 2 a b"} << QStringList{"-|-"};
    QTest::newRow("column list") << QStringList{"size 3 2", "column 2 a b c d"} << QStringList{"-|a", "-|b", "-|c"};
    QTest::newRow("column outside table") << QStringList{"size 2 2", "column 3 a b"} << QStringList{"-|-", "-|-"};
    QTest::newRow("clear keeps dimensions") << QStringList{"size 2 2", "row 1 a b", "clear"} << QStringList{"-|-", "-|-"};
    // Shrinking to 1 × 1 deletes every item but a. Growing back adds cells without items, so d, e,
    // f, b and c do not return.
    QTest::newRow("shrink and grow empties the rest")
        << QStringList{"size 2 3", "row 1 a b c", "row 2 d e f", "size 1 1", "size 2 3"}
        << QStringList{"a|-|-", "-|-|-"};
    QTest::newRow("column added keeps the cells") << QStringList{"size 2 2", "row 1 a b", "row 2 c d", "size 3 3"}
                                                  << QStringList{"a|b|-", "c|d|-", "-|-|-"};
    // A negative row count keeps the 2 rows and cuts the columns to 2, which drops c and f.
    // Growing back to 3 columns brings empty cells.
    QTest::newRow("column removed keeps the cells inside")
        << QStringList{"size 2 3", "row 1 a b c", "row 2 d e f", "size -1 2", "size 2 3"}
        << QStringList{"a|b|-", "d|e|-"};
    // The table goes from 3 × 2 to 2 × 4: row 3 (c and f) goes, columns 3 and 4 come empty, and g
    // lands in the new last column.
    QTest::newRow("columns and rows changed at once")
        << QStringList{"size 3 2", "column 1 a b c", "column 2 d e f", "size 2 4", "value 2 4 g"}
        << QStringList{"a|d|-|-", "b|e|-|g"};
    QTest::newRow("negative rows keep rows") << QStringList{"size 2 2", "size -1 1"} << QStringList{"-", "-"};
    QTest::newRow("negative columns keep columns") << QStringList{"size 1 2", "size 3 -5"} << QStringList{"-|-", "-|-", "-|-"};
    // With no rows or columns left, the value request lies outside the table and is ignored, and
    // cells() returns no rows.
    QTest::newRow("zero size") << QStringList{"size 2 2", "size 0 0", "value 1 1 x"} << QStringList{};
    // Sizes the widget cannot hold are dropped instead of exhausting memory.
    QTest::newRow("too many cells") << QStringList{"size 1 2", "size 100000 100000"} << QStringList{"-|-"};
    // The row count is refused together with the kept column count, so the table stays 1 × 2.
    QTest::newRow("too many rows") << QStringList{"size 1 2", "size 2000000000 -1"} << QStringList{"-|-"};
    // Even a size with zero cells is refused when its column count is too large. The final "size 1
    // -1" shows that the columns stayed at 2.
    QTest::newRow("too many columns, no rows") << QStringList{"size 0 2", "size -1 2000000000", "size 1 -1"} << QStringList{"-|-"};
}

void TestResultTable::requests()
{
    QFETCH(QStringList, program);
    QFETCH(QStringList, expected);
    QTableWidget widget;
    ResultTable table(&widget);
    for (const QString &line : program) {
        // No argument in the data contains a space, so splitting on single spaces gives one word
        // per argument.
        QStringList words = line.split(QLatin1Char(' '));
        const QString op = words.takeFirst();
        if (op == "size")
            table.setSize(words[0].toInt(), words[1].toInt());
        else if (op == "value")
            table.setValue(words[0].toInt(), words[1].toInt(), words[2]);
        else if (op == "row")
            table.setValuesInRow(words.takeFirst().toInt(), words);
        else if (op == "column")
            table.setValuesInColumn(words.takeFirst().toInt(), words);
        else if (op == "clear")
            table.clear();
    }
    QCOMPARE(cells(widget), expected);
    // The view hears of every change: its rows and columns follow the widget.
    QCOMPARE(widget.model()->rowCount(), widget.rowCount());
    QCOMPARE(widget.model()->columnCount(), widget.columnCount());
}

void TestResultTable::savedFile_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QByteArray>("text");

    // Cells are joined by tabs and every row ends in a newline, with empty cells as empty text. "1
    // 2 x" puts x second in the first row, which gives "\tx\t\n".
    QTest::newRow("2 × 3 with x at (1, 2)") << 2 << 3 << QStringList{"1 2 x"} << QByteArray("\tx\t\n\t\t\n");
    QTest::newRow("empty 2 × 3") << 2 << 3 << QStringList{} << QByteArray("\t\t\n\t\t\n");
    QTest::newRow("0 × 0 is an empty file") << 0 << 0 << QStringList{} << QByteArray("");
    // Rows without columns still end in a newline each, so 3 rows give three bare line breaks.
    QTest::newRow("3 rows, no columns") << 3 << 0 << QStringList{} << QByteArray("\n\n\n");
    QTest::newRow("tab inside a value is written as is")
        << 1 << 2 << QStringList{"1 1 a\tb", "1 2 c"} << QByteArray("a\tb\tc\n");
    // Nothing is quoted or escaped: the quote marks and the embedded line break are written byte
    // for byte.
    QTest::newRow("line break and quote unescaped")
        << 1 << 2 << QStringList{"1 1 \"q\"", "1 2 l1\nl2"} << QByteArray("\"q\"\tl1\nl2\n");
}

void TestResultTable::savedFile()
{
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(QStringList, values);
    QFETCH(QByteArray, text);
    QTableWidget widget;
    ResultTable table(&widget);
    table.setSize(rows, columns);
    for (const QString &value : values) {
        const QStringList parts = value.split(QLatin1Char(' '));
        // section(' ', 2) keeps everything after the second space, so a value containing a tab or
        // a line break reaches setValue whole.
        table.setValue(parts[0].toInt(), parts[1].toInt(), value.section(QLatin1Char(' '), 2));
    }
    QCOMPARE(savedText(table), text);
}

void TestResultTable::unwritableFileIsSkipped()
{
    QTemporaryDir dir;
    QTableWidget widget;
    ResultTable table(&widget);
    table.setSize(1, 1);
    // One path lies under a folder that does not exist and the next is the directory itself.
    // Neither may leave any entry behind, as the next check shows.
    table.writeCsv(dir.filePath(QStringLiteral("missing/folder/t.csv")));
    table.writeCsv(dir.path());
    QVERIFY(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    // An existing file is replaced, not appended to.
    const QString name = dir.filePath(QStringLiteral("t.csv"));
    QFile old(name);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // The old content is longer than the new "v\n", so any tail that was not truncated would show
    // in the comparison below.
    old.write("old content that is longer\n");
    old.close();
    table.setValue(1, 1, QStringLiteral("v"));
    table.writeCsv(name);
    QFile file(name);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("v\n"));
}

namespace {

// Pixel width of text in the widget's font, the measure that column widths are held against.
int textWidth(const QTableWidget &widget, const QString &text)
{
    return widget.fontMetrics().horizontalAdvance(text);
}

} // namespace

// Each row: a table's size, a cell and its text, and whether the column must show
// it whole after the fit (true) or stay within the bounds (false: the cell lies
// beyond the rows looked at, or the text is wider than any column is made).
void TestResultTable::columnsFitTheirContents_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("shownWhole");

    const QString number = ::number();
    QTest::newRow("number in a small table") << 3 << 2 << 2 << 2 << number << true;
    // FittedColumns is the last column number the fit still handles; the next row puts the text
    // one column past it.
    QTest::newRow("number in the last fitted column") << 2 << ResultTable::FittedColumns << 1
                                                      << ResultTable::FittedColumns << number << true;
    QTest::newRow("column beyond the fitted ones") << 2 << ResultTable::FittedColumns + 1 << 1
                                                   << ResultTable::FittedColumns + 1 << number << false;
    // The cell sits in the table's last row, far past the rows the fit looks at.
    QTest::newRow("row far beyond those looked at") << 100000 << 3 << 100000 << 1 << number << false;
    // 500 wide characters exceed the width cap checked at the end of the test.
    QTest::newRow("text wider than a column is made") << 1 << 1 << 1 << 1 << QString(500, QLatin1Char('w'))
                                                      << false;
}

void TestResultTable::columnsFitTheirContents()
{
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(bool, shownWhole);

    QTableWidget widget;
    // The widget is shown with room to spare, so header sizes are real and the fit has a visible
    // viewport.
    widget.resize(600, 400);
    widget.show();
    ResultTable table(&widget);
    table.setSize(rows, columns);
    QHeaderView *header = widget.horizontalHeader();
    // Taken before any value is set, so growth can be measured against the default width.
    const int initialWidth = header->sectionSize(column - 1);
    table.setValue(row, column, text);
    // A neighbour in view gives a fit something to do in every case.
    table.setValue(1, column == 1 ? 2 : 1, number());
    if (shownWhole) {
        // Guards that the text really is wider than the default, so the poll below proves the
        // column grew.
        QVERIFY(textWidth(widget, text) > initialWidth);
        QTRY_VERIFY_WITH_TIMEOUT(header->sectionSize(column - 1) >= textWidth(widget, text), TryTimeoutMs());
        return;
    }
    // With several columns, the neighbour is in column 2 when the target is column 1, otherwise in
    // column 1. Waiting until it widens shows a fit has run before the target is checked. In a 1 ×
    // 1 table the neighbour lies outside the table, so the wait is instead for column 1 itself to
    // change width.
    if (columns > 1)
        QTRY_VERIFY_WITH_TIMEOUT(header->sectionSize(column == 1 ? 1 : 0) >= textWidth(widget, number()),
                                 TryTimeoutMs());
    else
        QTRY_VERIFY_WITH_TIMEOUT(header->sectionSize(0) != initialWidth, TryTimeoutMs());
    QVERIFY(header->sectionSize(column - 1) < textWidth(widget, text));
    // The cap is the font's average character width times WidestColumnCharacters.
    QVERIFY(header->sectionSize(column - 1)
            <= widget.fontMetrics().averageCharWidth() * ResultTable::WidestColumnCharacters);
}

// A width the user dragged stays through later requests; a column not touched by
// hand still follows its contents, and so does one whose column was removed and
// made again.
void TestResultTable::userWidthIsKept()
{
    QTableWidget widget;
    widget.resize(600, 400);
    widget.show();
    ResultTable table(&widget);
    table.setSize(2, 3);
    QHeaderView *header = widget.horizontalHeader();
    // Just above the header's minimum, so the header accepts these widths and they differ from
    // what a fit of the wide text would give.
    const int firstWidth = header->minimumSectionSize() + 3;
    const int lastWidth = header->minimumSectionSize() + 5;
    // Sections 0 and 2 are set by hand through the header, and section 1 is left untouched.
    header->resizeSection(0, firstWidth);
    header->resizeSection(2, lastWidth);
    const QString wide = QStringLiteral("a rather wide cell text");
    table.setValuesInRow(1, {wide, wide, wide});
    // Only the untouched middle column grows to the wide text; the next two checks show the
    // hand-set widths held.
    QTRY_VERIFY_WITH_TIMEOUT(header->sectionSize(1) >= textWidth(widget, wide), TryTimeoutMs());
    QCOMPARE(header->sectionSize(0), firstWidth);
    QCOMPARE(header->sectionSize(2), lastWidth);

    // Removing column 3 and making it again forgets its hand-set width, so the new column fits its
    // text, while column 1 keeps its width.
    table.setSize(-1, 2);
    table.setSize(-1, 3);
    table.setValue(1, 3, wide);
    QTRY_VERIFY_WITH_TIMEOUT(header->sectionSize(2) >= textWidth(widget, wide), TryTimeoutMs());
    QCOMPARE(header->sectionSize(0), firstWidth);
}

QTEST_MAIN(TestResultTable)
#include "tst_resulttable.moc"

/*
 * Tests FileSearch. A search is started with a FileSearchRequest, sends its matches in batches
 * through progressed and its final counts through finished, and can be cancelled or replaced by a
 * new start. Outcome and record turn those signals into file:line:text strings plus the final
 * totals, and each test waits on these with QTRY before comparing. initTestCase writes two trees
 * once. The first is a small fixture with two padded files, one at FileSearch::MaxFileBytes and
 * one just over it. The second is a generated tree of 2000 scripts whose needle count must be
 * 3000.
 */
#include "filesearch.h"
#include "scripttree.h"
#include "timescale.h"

#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {

// What a search left: every match as file:line:text, in the order delivered, and the
// counts it finished with (filesSearched -1 while it has not finished).
struct Outcome
{
    QStringList matches;
    // Every count starts at -1, so filesSearched >= 0 is the sign that finished has arrived; the
    // tests poll on exactly that.
    FileSearchProgress total{-1, -1, -1};
    // Tests expect this to stay at zero: no batch may come after finished.
    int emissionsAfterFinish = 0;
};

void record(FileSearch &search, Outcome &outcome)
{
    // The running progress argument is ignored; only the batch's matches are recorded, in the
    // order they arrive.
    QObject::connect(&search, &FileSearch::progressed, [&outcome](const QVector<FileMatch> &matches, const FileSearchProgress &) {
        // A batch that arrives once total is set counts as arriving after the finish.
        if (outcome.total.filesSearched >= 0)
            ++outcome.emissionsAfterFinish;
        for (const FileMatch &match : matches)
            outcome.matches << match.file + ':' + QString::number(match.line) + ':' + match.text;
    });
    QObject::connect(&search, &FileSearch::finished, [&outcome](const FileSearchProgress &total) { outcome.total = total; });
}

FileSearchRequest request(const QString &folder, const QString &pattern, bool regularExpression = false,
                          bool matchCase = false)
{
    FileSearchRequest made;
    made.folder = folder;
    made.pattern = pattern;
    made.regularExpression = regularExpression;
    made.matchCase = matchCase;
    return made;
}

// "alpha" on the first line, then short lines up to `size` bytes.
QByteArray paddedScript(qint64 size)
{
    QByteArray bytes("alpha\n");
    // Pads with dashes to exactly size bytes. For example, size 1000 gives the 6 bytes of
    // "alpha\n" plus 994 dashes.
    bytes += QByteArray(int(size) - bytes.size(), '-');
    for (int i = 100; i < bytes.size(); i += 100)
        bytes[i] = '\n';
    return bytes;
}

} // namespace

// The search behind Edit > Find in files, over folders written by the test.
class TestFileSearch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void findsTheMatchingLines_data();
    void findsTheMatchingLines();
    void leavesOutHiddenLinkedLargeAndOtherFiles();
    void unreadableFileIsLeftOut();
    void requestThatCanNotBeSearched_data();
    void requestThatCanNotBeSearched();
    void findsEveryNeedleInTwoThousandFiles();
    void cancelledSearchSaysNothingMore();
    void newSearchReplacesTheRunningOne();

private:
    QTemporaryDir fixture;
    QTemporaryDir generated;
    int generatedNeedles = 0;
};

void TestFileSearch::initTestCase()
{
    QVERIFY(fixture.isValid());
    QVERIFY(WriteSearchFixture(fixture.path()));
    // Just at the limit and just over it.
    QVERIFY(WriteTreeFile(fixture.path(), "limit.lua", paddedScript(FileSearch::MaxFileBytes)));
    QVERIFY(WriteTreeFile(fixture.path(), "over.lua", paddedScript(FileSearch::MaxFileBytes + 1)));
    QVERIFY(generated.isValid());
    // The return value is the number of needle lines written; the later tests compare against it.
    generatedNeedles = WriteGeneratedTree(generated.path(), 2000);
    QCOMPARE(generatedNeedles, 3000);
}

void TestFileSearch::findsTheMatchingLines_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("regularExpression");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<QStringList>("expected");

    // Each expected list gives the order in which matches must arrive: files by relative path,
    // lines rising within a file.
    QTest::newRow("text, any case")
        << "alpha" << false << false
        << QStringList{"a.lua:1:local Alpha = 1", "a.lua:2:print(alpha)", "a.lua:3:-- ALPHA beta",
                       "crlf.lua:2:two alpha", "limit.lua:1:alpha", "sub/b.lua:1:x = 'alpha'",
                       "sub/deeper/c.lua:1:return alphabet"};
    QTest::newRow("text, case matched")
        << "alpha" << false << true
        << QStringList{"a.lua:2:print(alpha)", "crlf.lua:2:two alpha", "limit.lua:1:alpha",
                       "sub/b.lua:1:x = 'alpha'", "sub/deeper/c.lua:1:return alphabet"};
    QTest::newRow("text with the characters of an expression")
        << "(alpha)" << false << false << QStringList{"a.lua:2:print(alpha)"};
    // Case folding has to reach beyond ASCII, in a file whose bytes are not UTF-8.
    QTest::newRow("text of 8-bit file, any case") << "CAFÉ" << false << false << QStringList{"latin1.lua:1:café = 1"};
    // The word boundaries drop "alphabet" in c.lua, which plain text matched.
    QTest::newRow("expression, any case")
        << "\\balpha\\b" << true << false
        << QStringList{"a.lua:1:local Alpha = 1", "a.lua:2:print(alpha)", "a.lua:3:-- ALPHA beta",
                       "crlf.lua:2:two alpha", "limit.lua:1:alpha", "sub/b.lua:1:x = 'alpha'"};
    QTest::newRow("expression, case matched")
        << "ALPHA|Alpha" << true << true << QStringList{"a.lua:1:local Alpha = 1", "a.lua:3:-- ALPHA beta"};
    // "^" anchors at the start of each line of crlf.lua, and the expected text carries no carriage
    // return.
    QTest::newRow("expression anchored at the line") << "^two" << true << false << QStringList{"crlf.lua:2:two alpha"};
    QTest::newRow("no match") << "omega" << false << false << QStringList();
}

void TestFileSearch::findsTheMatchingLines()
{
    QFETCH(QString, pattern);
    QFETCH(bool, regularExpression);
    QFETCH(bool, matchCase);
    QFETCH(QStringList, expected);

    FileSearch search;
    Outcome outcome;
    record(search, outcome);
    // An empty string means the request was accepted, and isSearching is already true right after
    // start.
    QCOMPARE(search.start(request(fixture.path(), pattern, regularExpression, matchCase)), QString());
    QVERIFY(search.isSearching());
    QTRY_VERIFY_WITH_TIMEOUT(outcome.total.filesSearched >= 0, TryTimeoutMs());
    QCOMPARE(outcome.matches, expected);
    QCOMPARE(outcome.total.matches, expected.size());
    QVERIFY(!search.isSearching());
}

// Searched: a, crlf, latin1, limit, sub/b and sub/deeper/c; over.lua is counted as
// left out; the text file, the hidden folder and the link are not looked at.
void TestFileSearch::leavesOutHiddenLinkedLargeAndOtherFiles()
{
    FileSearch search;
    Outcome outcome;
    record(search, outcome);
    // "^" as an expression matches every line, so every searched file appears among the matches.
    QCOMPARE(search.start(request(fixture.path(), "^", true)), QString());
    QTRY_VERIFY_WITH_TIMEOUT(outcome.total.filesSearched >= 0, TryTimeoutMs());
    QCOMPARE(outcome.total.filesSearched, 6);
    QCOMPARE(outcome.total.filesSkipped, 1);
    QSet<QString> files;
    for (const QString &match : outcome.matches)
        files << match.section(':', 0, 0);
    QCOMPARE(files, (QSet<QString>{"a.lua", "crlf.lua", "latin1.lua", "limit.lua", "sub/b.lua", "sub/deeper/c.lua"}));
}

void TestFileSearch::unreadableFileIsLeftOut()
{
    // Permissions mean nothing to the superuser.
    if (geteuid() == 0)
        QSKIP("the superuser reads every file");
    QTemporaryDir folder;
    QVERIFY(WriteTreeFile(folder.path(), "closed.lua", "alpha\n"));
    QVERIFY(WriteTreeFile(folder.path(), "open.lua", "alpha\n"));
    // With only the owner's write permission, closed.lua can't be read. It is then counted as
    // skipped, and the search still goes on.
    QVERIFY(QFile::setPermissions(folder.path() + "/closed.lua", QFileDevice::WriteOwner));
    FileSearch search;
    Outcome outcome;
    record(search, outcome);
    QCOMPARE(search.start(request(folder.path(), "alpha")), QString());
    QTRY_VERIFY_WITH_TIMEOUT(outcome.total.filesSearched >= 0, TryTimeoutMs());
    QCOMPARE(outcome.matches, QStringList{"open.lua:1:alpha"});
    QCOMPARE(outcome.total.filesSkipped, 1);
}

void TestFileSearch::requestThatCanNotBeSearched_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("regularExpression");
    QTest::addColumn<QString>("reason");

    QTest::newRow("unclosed group as expression") << "" << "(alpha" << true << "Invalid regular expression: ";
    QTest::newRow("nothing to find") << "" << "" << false << "Nothing to find";
    QTest::newRow("no such folder") << "/missing" << "alpha" << false << "There is no folder ";
    QTest::newRow("no folder given") << "-" << "alpha" << false << "There is no folder ";
}

void TestFileSearch::requestThatCanNotBeSearched()
{
    QFETCH(QString, folder);
    QFETCH(QString, pattern);
    QFETCH(bool, regularExpression);
    QFETCH(QString, reason);

    // An empty folder column means the fixture itself, "-" means an empty folder path, and
    // anything else is appended to the fixture's path.
    const QString searched = folder.isEmpty() ? fixture.path() : folder == "-" ? QString() : fixture.path() + folder;
    FileSearch search;
    Outcome outcome;
    record(search, outcome);
    const QString answer = search.start(request(searched, pattern, regularExpression));
    QVERIFY2(answer.startsWith(reason), qPrintable(answer));
    // check gives the same reason as start but starts nothing.
    QCOMPARE(FileSearch::check(request(searched, pattern, regularExpression)), answer);
    QVERIFY(!search.isSearching());
    // The same text as plain text is searched.
    if (regularExpression)
        QCOMPARE(FileSearch::check(request(searched, pattern, false)), QString());
    // After a short wait, a refused start has sent neither batches nor finished.
    QTest::qWait(ScaledMs(50));
    QVERIFY(outcome.matches.isEmpty());
    QCOMPARE(outcome.total.filesSearched, -1);
}

void TestFileSearch::findsEveryNeedleInTwoThousandFiles()
{
    FileSearch search;
    Outcome outcome;
    record(search, outcome);
    QCOMPARE(search.start(request(generated.path(), "NEEDLE")), QString());
    // The generated tree is much larger, so it gets four times the usual timeout.
    QTRY_VERIFY_WITH_TIMEOUT(outcome.total.filesSearched >= 0, 4 * TryTimeoutMs());
    QCOMPARE(outcome.total.filesSearched, 2000);
    QCOMPARE(outcome.total.matches, generatedNeedles);
    QCOMPARE(outcome.matches.size(), generatedNeedles);
    // As a set the list keeps the same size, so no match was delivered twice.
    QCOMPARE(QSet<QString>(outcome.matches.begin(), outcome.matches.end()).size(), generatedNeedles);
    QCOMPARE(outcome.emissionsAfterFinish, 0);
    // Script 7 holds three needles, on lines 2, 5 and 8; script 4 none.
    QVERIFY(outcome.matches.contains("part7/group0/script7.lua:2:found = needle(85)"));
    QVERIFY(outcome.matches.contains("part7/group0/script7.lua:8:found = needle(91)"));
    QVERIFY(!outcome.matches.contains("part7/group0/script7.lua:11:found = needle(94)"));
    QVERIFY(outcome.matches.filter("/script4.lua:").isEmpty());
}

// Cancelled at its first batch, a search delivers nothing more, and does not finish.
void TestFileSearch::cancelledSearchSaysNothingMore()
{
    FileSearch search;
    int batches = 0;
    bool finished = false;
    // With the search as the receiver context, cancel runs inside the handler of the first batch.
    connect(&search, &FileSearch::progressed, &search, [&] {
        ++batches;
        search.cancel();
    });
    connect(&search, &FileSearch::finished, [&] { finished = true; });
    QCOMPARE(search.start(request(generated.path(), "value")), QString());
    QTRY_VERIFY_WITH_TIMEOUT(batches > 0, TryTimeoutMs());
    QVERIFY(!search.isSearching());
    // The wait gives any batch already on its way time to arrive; the count must still be one.
    QTest::qWait(ScaledMs(300));
    QCOMPARE(batches, 1);
    QVERIFY(!finished);
}

// A search started while another runs: only the new one's matches and end arrive.
void TestFileSearch::newSearchReplacesTheRunningOne()
{
    FileSearch search;
    Outcome outcome;
    record(search, outcome);
    QCOMPARE(search.start(request(generated.path(), "needle")), QString());
    // The second start comes before the first has finished. The expected matches equal the "text,
    // case matched" row, so nothing from the generated tree gets through.
    QCOMPARE(search.start(request(fixture.path(), "alpha", false, true)), QString());
    QTRY_VERIFY_WITH_TIMEOUT(outcome.total.filesSearched >= 0, TryTimeoutMs());
    QCOMPARE(outcome.matches, (QStringList{"a.lua:2:print(alpha)", "crlf.lua:2:two alpha", "limit.lua:1:alpha",
                                           "sub/b.lua:1:x = 'alpha'", "sub/deeper/c.lua:1:return alphabet"}));
    QCOMPARE(outcome.total.filesSearched, 6);
    // Waiting after the finish checks that no late batch from the replaced search arrives.
    QTest::qWait(ScaledMs(300));
    QCOMPARE(outcome.emissionsAfterFinish, 0);
}

QTEST_GUILESS_MAIN(TestFileSearch)
#include "tst_filesearch.moc"

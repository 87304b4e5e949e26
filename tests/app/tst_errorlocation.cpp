/*
 * Tests locateErrorInScript, which takes a Lua error message, the script's text and whether the
 * script itself was the chunk that ran, and returns the 0-based line the message names in the
 * script, or nothing. locate_data gives one row for each form of message. locate runs every row
 * against one fixed script. When a line is found, it also checks that the returned message is a
 * tail of the input with the console's "ERROR: " prefix removed.
 */
#include "errorlocation.h"

#include <QtTest>

class TestErrorLocation : public QObject
{
    Q_OBJECT

private slots:
    void locate_data();
    void locate();
};

// Each row: an error message, whether the script itself was the chunk that ran, and
// the 0-based line it names in the script below, or -1 for none.
void TestErrorLocation::locate_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("scriptWasRun");
    QTest::addColumn<int>("line");

    QTest::newRow("run-time error") << "[\"local x = nil + 1\"] LINE 3: attempt to perform arithmetic on a nil value"
                                    << true << 2;
    QTest::newRow("with the console's prefix") << "ERROR: [\"local x = nil + 1\"] LINE 3: boom" << true << 2;
    QTest::newRow("from a console line calling the script") << "[\"error('in f')\"] LINE 5: in f" << false << 4;
    QTest::newRow("line text of another chunk") << "[\"y = 2\"] LINE 3: boom" << true << -1;
    QTest::newRow("console line's own line 1") << "[\"print(nil .. 1)\"] LINE 1: attempt to concatenate" << false
                                               << -1;
    QTest::newRow("line beyond the end") << "[\"end\"] LINE 40: boom" << true << -1;
    QTest::newRow("line 0") << "[\"-- first\"] LINE 0: boom" << true << -1;
    QTest::newRow("syntax error of the script") << "[string \"-- first\"]:LINE 4: unexpected symbol near '='"
                                                << true << 3;
    // A first line cut short with "..." still matches the start of the script.
    QTest::newRow("syntax error, first line cut") << "[string \"-- fi...\"]:LINE 2: '=' expected" << true << 1;
    QTest::newRow("syntax error of a console line") << "[string \"-- first\"]:LINE 1: unexpected symbol" << false
                                                    << -1;
    QTest::newRow("syntax error of another string") << "[string \"x = = 1\"]:LINE 1: unexpected symbol" << true
                                                    << -1;
    QTest::newRow("error in a file") << "helper.lua:3: boom" << true << -1;
    QTest::newRow("no location") << "boom" << true << -1;
    QTest::newRow("native function") << "[\"???\"] LINE ???: boom" << true << -1;
}

void TestErrorLocation::locate()
{
    QFETCH(QString, message);
    QFETCH(bool, scriptWasRun);
    QFETCH(int, line);
    // Lines by index: 0 "-- first", 2 the padded nil addition, 3 the syntax error, 4 the indented
    // error call.
    const QString script = QStringLiteral("-- first\nlocal t = {}\n    local x = nil + 1  \nx = = 1\n"
                                          "  error('in f')\nend");
    const std::optional<ErrorLocation> found = locateErrorInScript(message, script, scriptWasRun);
    // A missing result is compared as -1, so one column covers both outcomes.
    QCOMPARE(found ? found->line : -1, line);
    if (found)
        QVERIFY(message.endsWith(found->message) && !found->message.startsWith(QLatin1String("ERROR: ")));
}

QTEST_APPLESS_MAIN(TestErrorLocation)
#include "tst_errorlocation.moc"

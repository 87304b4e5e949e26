/*
 * Tests TablePreview, which renders the table at a stack index as one line of at most
 * TablePreviewLimit characters. Each data row is a Lua expression for a table. The test evaluates
 * it in a fresh state from CreateInterpreter and previews the result. It then checks the text,
 * that the stack height is unchanged, that the text fits the limit, and that no metamethod set the
 * global `called`.
 */
#include "interpreter.h"
#include "tablepreview.h"

#include <lauxlib.h>
#include <lua.h>

#include <QScopeGuard>
#include <QtTest>

// The one-line text of a table that the debugger's value column and the console's
// results show.
class TestTablePreview : public QObject
{
    Q_OBJECT

private slots:
    void previews_data()
    {
        QTest::addColumn<QString>("table");
        // Entries out of the sequence come in the table's own order: where a row has
        // more than one, `expected` names each order, separated by "|".
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << "{}" << "{}";
        QTest::newRow("sequence") << "{1, 2, 3}" << "{1, 2, 3}";
        QTest::newRow("record") << "{x = 1}" << "{x = 1}";
        // Keys outside the sequence follow the table's traversal order, which is not fixed for
        // hash keys, so both orders pass.
        QTest::newRow("record of two, in the table's own order") << "{x = 1, y = 2}" << "{x = 1, y = 2}|{y = 2, x = 1}";
        QTest::newRow("mixed: the sequence first") << "{x = 'a', 10, 20}" << "{10, 20, x = \"a\"}";
        // Numbers use 14 significant digits: 1/3 becomes 0.33333333333333, and 2^53 =
        // 9007199254740992 becomes 9.007199254741e+15 with the trailing zero dropped.
        QTest::newRow("numbers as the interpreter prints them") << "{1/3, 2^53, -0.5}"
                                                                << "{0.33333333333333, 9.007199254741e+15, -0.5}";
        // Nested tables are never expanded: a non-empty one shows as {…} and an empty one as {}.
        QTest::newRow("nested tables abbreviated") << "{1, {2, 3}, {}}" << "{1, {…}, {}}";
        QTest::newRow("nested record") << "{k = {a = 1}}" << "{k = {…}}";
        QTest::newRow("strings quoted and escaped") << "{'a\"b', 'one\\ntwo', 'back\\\\slash'}"
                                                    << "{\"a\\\"b\", \"one\\ntwo\", \"back\\\\slash\"}";
        QTest::newRow("UTF-8 string") << "{'π ≈ 3.14'}" << "{\"π ≈ 3.14\"}";
        // Strings are cut to 24 characters followed by "…"; the long-record row also keeps 24
        // characters of each value.
        QTest::newRow("long string cut") << "{string.rep('x', 1e6)}" << "{\"xxxxxxxxxxxxxxxxxxxxxxxx…\"}";
        // A key that is not a valid name, including a reserved word, is shown in brackets and
        // quoted.
        QTest::newRow("key that is no name") << "{['a b'] = 1}" << "{[\"a b\"] = 1}";
        QTest::newRow("reserved word as key") << "{['end'] = 1}" << "{[\"end\"] = 1}";
        QTest::newRow("number key outside the sequence") << "{[2] = 'two'}" << "{[2] = \"two\"}";
        QTest::newRow("fraction key") << "{[1.5] = true}" << "{[1.5] = true}";
        QTest::newRow("boolean key") << "{[false] = 0}" << "{[false] = 0}";
        QTest::newRow("table key") << "{[{}] = 1}" << "{[{}] = 1}";
        QTest::newRow("functions and threads by type") << "{print, coroutine.create(function() end)}" << "{function, thread}";
        // Fourteen entries take 48 characters; "… }" and " (#100)" bring the line to 58. A
        // fifteenth entry would need 62, which is over 60.
        QTest::newRow("long sequence: cut at 60 with its length")
            << "(function() local t = {} for i = 1, 100 do t[i] = i end return t end)()"
            << "{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, … } (#100)";
        QTest::newRow("sequence of a million")
            << "(function() local t = {} for i = 1, 1e6 do t[i] = 'v' end return t end)()"
            << "{\"v\", \"v\", \"v\", \"v\", \"v\", \"v\", \"v\", \"v\", \"v\", … } (#1000000)";
        // Only a sequence gets the " (#n)" length; a cut record ends with "… }".
        QTest::newRow("long record: cut at 60 without a length")
            << "{alpha = 'the first of two long values', beta = 'the second of two long values'}"
            << "{alpha = \"the first of two long va…\", … }|{beta = \"the second of two long v…\", … }";
        // When even the first entry does not fit, only "{… }" remains.
        QTest::newRow("a first entry longer than the line") << "{[string.rep('k', 70)] = 1}" << "{… }";
        // 1 + 26 for the quoted string, + 2 + 13 + 2 + 15 for the two numbers, + 1 for the brace
        // gives exactly 60, which is kept whole.
        QTest::newRow("exactly 60 characters") << "{'ssssssssssssssssssssssss', 1234567890123, -12345678901234}"
                                               << "{\"ssssssssssssssssssssssss\", 1234567890123, -12345678901234}";
        // One more digit makes 61, so the last entry is dropped and the length is added.
        QTest::newRow("61 characters") << "{'ssssssssssssssssssssssss', 12345678901234, -12345678901234}"
                                       << "{\"ssssssssssssssssssssssss\", 12345678901234, … } (#3)";
        // No metamethod runs: the entries are the raw ones, and `called` stays nil.
        QTest::newRow("__index, __tostring and __len are not called")
            << "setmetatable({1, 2}, {__index = function() called = true return 'x' end,"
               " __tostring = function() called = true return 'no' end,"
               " __len = function() called = true return 9 end})"
            << "{1, 2}";
        QTest::newRow("__index table is not read")
            << "setmetatable({}, {__index = {hidden = 1}})" << "{}";
    }

    void previews()
    {
        QFETCH(QString, table);
        QFETCH(QString, expected);
        lua_State *state = CreateInterpreter();
        QVERIFY(state != nullptr);
        // The guard closes the state on every exit, including the early returns of failed QVERIFY
        // and QCOMPARE.
        const auto closing = qScopeGuard([state] { lua_close(state); });
        // The "return" prefix makes luaL_dostring leave the table on top of the stack.
        const QByteArray chunk = "return " + table.toUtf8();
        QCOMPARE(luaL_dostring(state, chunk.constData()), 0);
        QCOMPARE(lua_type(state, -1), LUA_TTABLE);
        const int top = lua_gettop(state);
        const QString preview = TablePreview(state, -1);
        // TablePreview must leave nothing pushed and pop nothing.
        QCOMPARE(lua_gettop(state), top);
        // `called` is non-nil only if a metamethod from the __index, __tostring and __len row ran.
        lua_getglobal(state, "called");
        const bool called = !lua_isnil(state, -1);
        // Splitting on '|' accepts any of the listed orders.
        QVERIFY2(expected.split(QLatin1Char('|')).contains(preview), qPrintable(preview));
        QVERIFY2(preview.size() <= TablePreviewLimit, qPrintable(preview));
        QVERIFY(!called);
    }
};

// The test needs no event loop, so no application object is created.
QTEST_APPLESS_MAIN(TestTablePreview)
#include "tst_tablepreview.moc"

/*
 * Drives a QsciScintilla, set up by configureEditor with a LuaLexer, through typed keystrokes and
 * checks the text that results. Two behaviours are covered: the indentation added on Enter after a
 * line that opens a block, and the dedent of a closing keyword typed at the start of a line. Both
 * data tables feed one typing routine. A third test shows that with auto-indent off a typed
 * keyword stays where it is.
 */
#include "editorsetup.h"
#include "lualexer.h"

#include <Qsci/qsciscintilla.h>

#include <QTest>

#include <memory>

// Typing a closing keyword at the start of a line moves it back to its block's level,
// in an editor set up as the window sets up its own.
class TestBlockDedent : public QObject
{
    Q_OBJECT

private slots:
    void closingKeywordsMoveBack_data();
    void closingKeywordsMoveBack();
    void enterIndentsAfterAnOpener_data();
    void enterIndentsAfterAnOpener();
    void noAutoIndentNoDedent();
};

// Each row: lines typed one by one with Enter between them, and the text afterwards.
// On Enter the editor keeps the indentation of the line before; a line with leading
// "|" marks is indented by hand instead, two spaces for each.
void TestBlockDedent::closingKeywordsMoveBack_data()
{
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("text");

    // Enter after x = 1 keeps two spaces, and typing end then pulls the line back to the if's
    // level, 0.
    QTest::newRow("end after a body") << QStringList{"if a then", "|x = 1", "end"} << "if a then\n  x = 1\nend";
    QTest::newRow("else and elseif")
        << QStringList{"if a then", "|x = 1", "elseif b then", "|y = 2", "else", "|z = 3", "end"}
        << "if a then\n  x = 1\nelseif b then\n  y = 2\nelse\n  z = 3\nend";
    QTest::newRow("until") << QStringList{"repeat", "|n = n - 1", "until n == 0"}
                           << "repeat\n  n = n - 1\nuntil n == 0";
    QTest::newRow("nested ends") << QStringList{"function f()", "|for i = 1, 2 do", "||g(i)", "end", "end"}
                                 << "function f()\n  for i = 1, 2 do\n    g(i)\n  end\nend";
    // else pulls back to its opener's level even with no body line between them, here two spaces,
    // not zero.
    QTest::newRow("else right after its opener")
        << QStringList{"|if a then", "else"} << "  if a then\n  else";
    QTest::newRow("empty function body")
        << QStringList{"|local function f(x)", "end"} << "  local function f(x)\n  end";
    // Keywords are matched as whole words, so ending, endless and elsewhere keep the body's two
    // spaces.
    QTest::newRow("a name that begins like a keyword stays")
        << QStringList{"if a then", "|ending = 1", "endless()", "elsewhere = 2"}
        << "if a then\n  ending = 1\n  endless()\n  elsewhere = 2";
    // Only a keyword at the start of a line moves it; an end after x = 1 leaves the indentation
    // alone.
    QTest::newRow("keyword later in the line stays")
        << QStringList{"if a then", "|x = 1 end"} << "if a then\n  x = 1 end";
    // Three marks give do six spaces, and end lands on do's six spaces rather than anywhere
    // deeper.
    QTest::newRow("never further in") << QStringList{"|||do", "end"} << "      do\n      end";
    // With no opener above, an end typed on the first line keeps the two spaces set by hand.
    QTest::newRow("first line") << QStringList{"|end"} << "  end";
    // end sits at level 0 and is followed by Enter, so after() also starts at level 0, not at the
    // body's level.
    QTest::newRow("Enter after end keeps the level for the next line")
        << QStringList{"while true do", "|step()", "end", "after()"}
        << "while true do\n  step()\nend\nafter()";
}

// Each row: lines typed one by one with Enter between them, as a person types them,
// and the text afterwards.
void TestBlockDedent::enterIndentsAfterAnOpener_data()
{
    QTest::addColumn<QStringList>("typed");
    QTest::addColumn<QString>("text");
    // These lines carry no marks: every indent comes from Enter after an opener and every dedent
    // from a closing keyword.
    QTest::newRow("then") << QStringList{"if a then", "x = 1", "end", "y = 2"} << "if a then\n  x = 1\nend\ny = 2";
    QTest::newRow("else and elseif")
        << QStringList{"if a then", "x = 1", "elseif b then", "y = 2", "else", "z = 3", "end"}
        << "if a then\n  x = 1\nelseif b then\n  y = 2\nelse\n  z = 3\nend";
    QTest::newRow("do") << QStringList{"for i = 1, 3 do", "print(i)", "end"} << "for i = 1, 3 do\n  print(i)\nend";
    QTest::newRow("function head") << QStringList{"local f = function(x, y)", "return x + y", "end"}
                                   << "local f = function(x, y)\n  return x + y\nend";
    QTest::newRow("repeat") << QStringList{"repeat", "n = n - 1", "until n == 0"} << "repeat\n  n = n - 1\nuntil n == 0";
    // An open brace counts as an opener too, so the table's items are indented.
    QTest::newRow("open table") << QStringList{"t = {", "1, 2,"} << "t = {\n  1, 2,";
    QTest::newRow("nested") << QStringList{"function f()", "while true do", "g()", "end", "end"}
                            << "function f()\n  while true do\n    g()\n  end\nend";
    // A trailing comment does not hide the opener, while a then inside a comment, two rows below,
    // opens nothing.
    QTest::newRow("comment after the opener") << QStringList{"if a then -- check", "x()"} << "if a then -- check\n  x()";
    QTest::newRow("no opener") << QStringList{"x = 1", "y = 2"} << "x = 1\ny = 2";
    QTest::newRow("opener in a comment") << QStringList{"x = 1 -- then", "y = 2"} << "x = 1 -- then\ny = 2";
    // A block opened and closed on the same line adds no indentation.
    QTest::newRow("closed on its line") << QStringList{"if a then b() end", "c()"} << "if a then b() end\nc()";
}

void TestBlockDedent::enterIndentsAfterAnOpener()
{
    // QFETCH reads the current row, which comes from enterIndentsAfterAnOpener_data with the same
    // two columns, so one routine serves both tables.
    closingKeywordsMoveBack();
}

void TestBlockDedent::closingKeywordsMoveBack()
{
    QFETCH(QStringList, typed);
    QFETCH(QString, text);
    QFont font(QStringLiteral("Courier"), 11);
    LuaLexer lexer;
    QsciScintilla editor;
    configureEditor(&editor, &lexer, font);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    for (int i = 0; i < typed.size(); ++i) {
        // Enter goes between lines, not after the last one, so the expected text ends without a
        // line break.
        if (i > 0)
            QTest::keyClick(&editor, Qt::Key_Return);
        QString line = typed.at(i);
        int depth = 0;
        // Each leading | counts one level, and the marks themselves are never typed.
        while (line.startsWith(QLatin1Char('|'))) {
            line.remove(0, 1);
            ++depth;
        }
        if (depth > 0) {
            int lineNumber = 0;
            int index = 0;
            editor.getCursorPosition(&lineNumber, &index);
            // setIndentation sets an absolute width, replacing whatever Enter put at the start of
            // the line, and the cursor then moves past those spaces so the text follows them. For
            // example, ||g(i) gives depth 2 and four spaces.
            editor.setIndentation(lineNumber, 2 * depth);
            editor.setCursorPosition(lineNumber, 2 * depth);
        }
        QTest::keyClicks(&editor, line);
    }
    QCOMPARE(editor.text(), text);
}

void TestBlockDedent::noAutoIndentNoDedent()
{
    QFont font(QStringLiteral("Courier"), 11);
    LuaLexer lexer;
    QsciScintilla editor;
    configureEditor(&editor, &lexer, font);
    editor.setAutoIndent(false);
    editor.setText(QStringLiteral("if a then\n  x = 1\n  "));
    editor.setCursorPosition(2, 2);
    QTest::keyClicks(&editor, QStringLiteral("end"));
    QCOMPARE(editor.text(), QStringLiteral("if a then\n  x = 1\n  end"));
}

QTEST_MAIN(TestBlockDedent)
#include "tst_blockdedent.moc"

#include "blockdedent.h"

#include <Qsci/qsciscintilla.h>

#include <QObject>
#include <QRegularExpression>

#include <memory>

namespace {

// A closing keyword as the first word of a line, ending at a word boundary.
const QRegularExpression &closingLine()
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*(end|else|elseif|until)\\b"));
    return pattern;
}

// A line whose code ends by opening a block, comments left out.
bool opensBlock(const QString &line)
{
    static const QRegularExpression pattern(
        QStringLiteral("(\\b(then|do|else|repeat)|\\bfunction\\b.*\\))\\s*$"));
    static const QRegularExpression comment(QStringLiteral("--.*$"));
    QString code = line;
    code.remove(comment);
    return pattern.match(code).hasMatch();
}

// A line after which Enter indents one step: one that opens a block, or a table
// constructor left open at its end.
bool opensLevel(const QString &line)
{
    static const QRegularExpression openTable(QStringLiteral("\\{\\s*(--.*)?$"));
    return opensBlock(line) || openTable.match(line).hasMatch();
}

bool isBlank(const QString &line)
{
    return line.trimmed().isEmpty();
}

// The indentation the block of `line` has, or -1 when no line above shows it.
int blockLevel(const QsciScintilla &editor, int line)
{
    int previous = line - 1;
    while (previous >= 0 && isBlank(editor.text(previous)))
        --previous;
    if (previous < 0)
        return -1;
    const int indentation = editor.indentation(previous);
    if (opensBlock(editor.text(previous)))
        return indentation;
    return qMax(0, indentation - editor.indentationWidth());
}

// The last line moved back, and its indentation before, to give back if the keyword
// turns out to begin a longer name.
struct Dedent
{
    int line = -1;
    int indentation = 0;
};

// Returns whether the line was moved back.
bool reindent(QsciScintilla &editor, int line, Dedent &last)
{
    const QString text = editor.text(line);
    if (!closingLine().match(text).hasMatch()) {
        if (last.line == line && !isBlank(text))
            editor.setIndentation(line, last.indentation);
        last.line = -1;
        return false;
    }
    const int current = editor.indentation(line);
    const int level = blockLevel(editor, line);
    if (level < 0 || level >= current)
        return false;
    last = {line, current};
    editor.setIndentation(line, level);
    return true;
}

void onCharacterAdded(QsciScintilla &editor, int character, Dedent &last)
{
    if (!editor.autoIndent())
        return;
    int line = 0;
    int index = 0;
    editor.getCursorPosition(&line, &index);
    if (character != '\n' && character != '\r') {
        reindent(editor, line, last);
        return;
    }
    // The component has already indented the new line like the one before it. That
    // line may have been moved back (end), and may open a block (then, else): the new
    // line follows it, one step further in after an opener. Text that Enter carried
    // onto the new line moves with it, unless it closes the block itself.
    if (line == 0)
        return;
    const bool movedBack = reindent(editor, line - 1, last);
    if (movedBack)
        last.line = -1;
    const bool opens = opensLevel(editor.text(line - 1));
    const QString carried = editor.text(line);
    const bool follows = isBlank(carried) || (opens && !closingLine().match(carried).hasMatch());
    if ((!movedBack && !opens) || !follows)
        return;
    editor.setIndentation(line, editor.indentation(line - 1) + (opens ? editor.indentationWidth() : 0));
    editor.SendScintilla(QsciScintillaBase::SCI_GOTOPOS,
                         editor.SendScintilla(QsciScintillaBase::SCI_GETLINEINDENTPOSITION, line));
}

} // namespace

void dedentClosingKeywords(QsciScintilla *editor)
{
    auto last = std::make_shared<Dedent>();
    QObject::connect(editor, &QsciScintillaBase::SCN_CHARADDED, editor,
                     [editor, last](int character) { onCharacterAdded(*editor, character, *last); });
}

#include "lualexer.h"

#include "standardlibrary.h"

#include <cstring>

namespace {

// Keyword set 1 of the lexer holds the language's keywords; set 2 is styled as
// BasicFunctions.
constexpr int KeywordSet = 1;
constexpr int BasicFunctionsSet = 2;

// The basic functions and values, and the standard tables: the names without a dot
// and the part before the dot of the others, each once.
QByteArray standardBasicNames()
{
    QList<QByteArray> names;
    for (const StandardName *entry = standardNames; entry->name; ++entry) {
        const char *dot = std::strchr(entry->name, '.');
        const QByteArray name = dot ? QByteArray(entry->name, int(dot - entry->name)) : QByteArray(entry->name);
        if (!names.contains(name))
            names.append(name);
    }
    return names.join(' ');
}

} // namespace

LuaLexer::LuaLexer(QObject *parent)
    : QsciLexerLua(parent), basicNames(standardBasicNames())
{
}

void LuaLexer::setModuleNames(const QStringList &names)
{
    basicNames = standardBasicNames();
    for (const QString &name : names)
        basicNames += ' ' + name.toLatin1();
}

bool LuaLexer::isCommentOrString(int style)
{
    switch (style) {
    case Comment:
    case LineComment:
    case String:
    case Character:
    case LiteralString:
    case UnclosedString:
        return true;
    default:
        return false;
    }
}

const QStringList &LuaLexer::languageKeywords()
{
    static const QStringList words =
        QString::fromLatin1(QsciLexerLua().keywords(KeywordSet)).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return words;
}

const char *LuaLexer::keywords(int set) const
{
    if (set == BasicFunctionsSet)
        return basicNames.constData();
    return QsciLexerLua::keywords(set);
}

#pragma once

#include <Qsci/qscilexerlua.h>

#include <QByteArray>
#include <QStringList>

// The component's Lua lexer with the names it colours as basic functions taken from
// the standard library list (its own list misses print, type, tostring, assert and
// others) and the module names that the owner hands in.
class LuaLexer : public QsciLexerLua
{
    Q_OBJECT

public:
    explicit LuaLexer(QObject *parent = nullptr);

    // Takes effect when the lexer is next set on an editor.
    void setModuleNames(const QStringList &names);

    const char *keywords(int set) const override;

    // Whether text of this style is a comment or a string, where names are no code.
    static bool isCommentOrString(int style);

    // The language's reserved words, as the lexer styles them.
    static const QStringList &languageKeywords();

private:
    QByteArray basicNames;
};

#pragma once

#include <Qsci/qsciabstractapis.h>
#include <Qsci/qsciscintilla.h>

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QKeyEvent;
class QsciLexer;

// Everything completion and call tips offer, handed in by the owner: the editor does
// not know where the library's names come from.
struct CompletionCatalog
{
    // An object that a call hands out, e.g. a "diagram" from "dia.new".
    struct ObjectKind
    {
        QString kind;
        QString constructor;
        QStringList methods;
    };

    // Members listed after "name." or "name:", by table name.
    QMap<QString, QStringList> tables;
    QList<ObjectKind> objects;
    // Completed from the third letter of a word on: basic functions and table names.
    QStringList globals;
    // Call tip by qualified name: "print", "gfx.draw_circle", "diagram:save_img".
    QHash<QString, QString> tips;

    // Adds the standard library's tables, basic functions and their call tips.
    void addStandardLibrary();
    void addTable(const QString &name, const QStringList &members);
};

// Completion lists and call tips of a Lua editor, served through the component's
// own machinery: it opens the list after "." or ":" and from the third letter of a
// word, filters it while typing, accepts with Enter or Tab, closes on Escape, and
// asks for call tips after "(". Ctrl+Space opens the list anywhere. Typing is never
// changed behind the user's back: a list that offers only the word typed does not
// open, and Enter or Tab accept only an entry that differs from the word typed and
// that the user chose, by typing part of it or moving to it; otherwise they close
// the list and start a line or indent.
class LuaCompletion : public QsciAbstractAPIs
{
    Q_OBJECT

public:
    // Sets itself as the lexer's API source and configures the editor. The catalog
    // is asked for when first needed, so reading it costs nothing at start-up; the
    // lexer's keywords join its globals.
    LuaCompletion(QsciLexer *lexer, QsciScintilla *editor, std::function<CompletionCatalog()> source);

    void updateAutoCompletionList(const QStringList &context, QStringList &list) override;
    QStringList callTips(const QStringList &context, int commas, QsciScintilla::CallTipsStyle style,
                         QList<int> &shifts) override;

    // The qualified name of the known function or value under the given position,
    // as call tips name it ("gfx.draw_circle", "diagram:save_img"); empty elsewhere.
    QString qualifiedNameAt(int line, int index) const;

    // The kind of object ("diagram") that `name` was last bound to before `position`
    // (a byte offset) by one of the catalog's constructors; empty when none.
    QString objectKindOf(const QByteArray &name, int position) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The members after `owner` (a table or an object bound in the script), or null.
    const QStringList *membersOf(const QString &owner, int position) const;
    QString qualify(const QStringList &words, int position) const;
    static bool isAcceptKey(const QKeyEvent &key);
    static bool isBrowseKey(const QKeyEvent &key);
    // Whether the word ending at `position` stands after Lua's ".." operator.
    bool followsConcatenation(int position) const;
    // Whether accepting would put in an entry the user chose (see eventFilter).
    bool isChoiceMade() const;
    QByteArray selectedEntry() const;
    // The word before the caret, which accepting an entry replaces.
    QByteArray typedWord() const;
    bool inCommentOrString(int position) const;
    const CompletionCatalog &names() const;

    QsciScintilla *const editor;
    std::function<CompletionCatalog()> source;
    mutable std::optional<CompletionCatalog> catalog;
    // Ctrl+Space is opening the list: it opens on any word.
    bool listRequested = false;
    // The user has moved through the open list with the arrow or page keys.
    bool listBrowsed = false;
};

#include "luacompletion.h"

#include "lualexer.h"
#include "standardlibrary.h"

#include <QKeyEvent>

#include <cstring>
#include <string_view>
#include <utility>

namespace {

constexpr int FirstCompletionThreshold = 3;

bool isWordByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

void appendOnce(QStringList &list, const QString &name)
{
    if (!list.contains(name))
        list.append(name);
}

void appendStartingWith(QStringList &list, const QStringList &names, const QString &prefix)
{
    for (const QString &name : names) {
        if (name.startsWith(prefix))
            list.append(name);
    }
}

std::size_t skipSpaces(std::string_view text, std::size_t at)
{
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    return at;
}

} // namespace

void CompletionCatalog::addStandardLibrary()
{
    for (const StandardName *entry = standardNames; entry->name; ++entry) {
        const QString name = QLatin1String(entry->name);
        const int dot = name.indexOf(QLatin1Char('.'));
        if (dot < 0) {
            appendOnce(globals, name);
        } else {
            appendOnce(globals, name.left(dot));
            tables[name.left(dot)].append(name.mid(dot + 1));
        }
        if (entry->arguments)
            tips.insert(name, name + QLatin1String(entry->arguments) + QLatin1String("  ") + QLatin1String(entry->summary));
    }
}

void CompletionCatalog::addTable(const QString &name, const QStringList &members)
{
    appendOnce(globals, name);
    tables.insert(name, members);
}

LuaCompletion::LuaCompletion(QsciLexer *lexer, QsciScintilla *editor, std::function<CompletionCatalog()> source)
    : QsciAbstractAPIs(lexer), editor(editor), source(std::move(source))
{
    editor->setAutoCompletionSource(QsciScintilla::AcsAPIs);
    editor->setAutoCompletionThreshold(FirstCompletionThreshold);
    editor->setAutoCompletionCaseSensitivity(true);
    // A list of one still waits for Enter or Tab: typing on must never be replaced.
    editor->setAutoCompletionUseSingle(QsciScintilla::AcusNever);
    editor->setCallTipsStyle(QsciScintilla::CallTipsNoContext);
    editor->setCallTipsVisible(0);
    editor->installEventFilter(this);
}

void LuaCompletion::updateAutoCompletionList(const QStringList &context, QStringList &list)
{
    const int position = int(editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS));
    if (inCommentOrString(position))
        return;
    if (context.size() == 1) {
        // Short of the third letter only the operator ".." gets here: a list of every
        // global after it would wait for the Enter that ends a line such as
        // `s = "a" ..`. Ctrl+Space asks for it.
        if (context.first().size() < FirstCompletionThreshold && !listRequested && followsConcatenation(position))
            return;
        appendStartingWith(list, names().globals, context.first());
    } else if (context.size() == 2) {
        if (const QStringList *members = membersOf(context.first(), position))
            appendStartingWith(list, *members, context.last());
    }
    // A list that offers only what is typed has nothing to give, and open it would
    // wait for the Enter that was meant to end the line. The editor asks again at
    // every letter: one that opened earlier closes once the word is complete.
    if (list.size() == 1 && !context.isEmpty() && list.first() == context.last()) {
        list.clear();
        if (editor->isListActive())
            editor->cancelList();
    }
}

QStringList LuaCompletion::callTips(const QStringList &context, int, QsciScintilla::CallTipsStyle, QList<int> &shifts)
{
    QStringList words = context;
    while (!words.isEmpty() && words.last().isEmpty())
        words.removeLast();
    const int position = int(editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS));
    const QString tip = names().tips.value(qualify(words, position));
    if (tip.isEmpty())
        return {};
    shifts.append(0);
    return {tip};
}

QString LuaCompletion::qualifiedNameAt(int line, int index) const
{
    // The document's own bytes, which the caret's index counts.
    const QByteArray text = editor->text(line).toUtf8();
    if (index < 0 || index > text.size())
        return {};
    auto partOfName = [&text](int at) {
        return at >= 0 && at < text.size() && (isWordByte(text[at]) || text[at] == '.' || text[at] == ':');
    };
    int start = index;
    while (partOfName(start - 1))
        --start;
    // The words up to the one under the caret: on "gfx" of "gfx.clear" that is gfx.
    int end = index;
    while (end < text.size() && isWordByte(text[end]))
        ++end;
    const QString expression = QString::fromLatin1(text.mid(start, end - start));
    const QStringList words = QString(expression).replace(QLatin1Char(':'), QLatin1Char('.')).split(QLatin1Char('.'));
    const int position = int(editor->positionFromLineIndex(line, start));
    const QString name = qualify(words, position);
    const QStringList *members = words.size() == 2 ? membersOf(words.first(), position) : nullptr;
    const bool known = names().tips.contains(name) || names().tables.contains(name)
        || (members && members->contains(words.last()));
    return known ? name : QString();
}

QString LuaCompletion::objectKindOf(const QByteArray &name, int position) const
{
    if (name.isEmpty())
        return {};
    const auto *document = reinterpret_cast<const char *>(editor->SendScintilla(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
    const std::string_view text(document, std::size_t(qMax(0, position)));
    const std::string_view word(name.constData(), std::size_t(name.size()));
    std::size_t at = text.size();
    while (at > 0 && (at = text.rfind(word, at - 1)) != std::string_view::npos) {
        const std::size_t after = at + word.size();
        const bool wholeWord = (at == 0 || !isWordByte(text[at - 1])) && (after >= text.size() || !isWordByte(text[after]));
        const std::size_t equals = skipSpaces(text, after);
        if (!wholeWord || equals >= text.size() || text[equals] != '='
            || (equals + 1 < text.size() && text[equals + 1] == '='))
            continue;
        // The latest assignment decides, whatever it assigns.
        const std::size_t value = skipSpaces(text, equals + 1);
        for (const CompletionCatalog::ObjectKind &object : names().objects) {
            const QByteArray constructor = object.constructor.toLatin1();
            if (text.compare(value, std::size_t(constructor.size()), constructor.constData()) == 0) {
                const std::size_t call = skipSpaces(text, value + std::size_t(constructor.size()));
                if (call < text.size() && text[call] == '(')
                    return object.kind;
            }
        }
        return {};
    }
    return {};
}

bool LuaCompletion::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == editor && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Space && key->modifiers() == Qt::ControlModifier) {
            listRequested = true;
            editor->autoCompleteFromAPIs();
            listRequested = false;
            listBrowsed = false;
            return true;
        }
        if (!editor->isListActive()) {
            listBrowsed = false;
        } else if (isBrowseKey(*key)) {
            listBrowsed = true;
        } else if (isAcceptKey(*key) && !isChoiceMade()) {
            // An accept that the user did not choose only swallows the key: the list
            // closes and the key does its own work (a new line, an indent).
            editor->cancelList();
        }
    }
    return QsciAbstractAPIs::eventFilter(watched, event);
}

bool LuaCompletion::isAcceptKey(const QKeyEvent &key)
{
    const bool plain = (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    return plain && (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter || key.key() == Qt::Key_Tab);
}

bool LuaCompletion::followsConcatenation(int position) const
{
    int before = int(editor->SendScintilla(QsciScintillaBase::SCI_WORDSTARTPOSITION, position, true));
    auto isBlank = [this](int at) {
        const long character = editor->SendScintilla(QsciScintillaBase::SCI_GETCHARAT, at);
        return character == ' ' || character == '\t';
    };
    while (before > 0 && isBlank(before - 1))
        --before;
    return before > 0 && editor->SendScintilla(QsciScintillaBase::SCI_GETCHARAT, before - 1) == '.';
}

bool LuaCompletion::isBrowseKey(const QKeyEvent &key)
{
    switch (key.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

// The user chose the entry by typing part of it or by moving to it in the list; the
// entry the list starts with after "." or ":" is no choice.
bool LuaCompletion::isChoiceMade() const
{
    const QByteArray entry = selectedEntry();
    const QByteArray typed = typedWord();
    return !entry.isEmpty() && entry != typed && (!typed.isEmpty() || listBrowsed);
}

QByteArray LuaCompletion::selectedEntry() const
{
    const long length = editor->SendScintilla(QsciScintillaBase::SCI_AUTOCGETCURRENTTEXT, 0UL, static_cast<void *>(nullptr));
    if (length <= 0)
        return {};
    QByteArray entry(int(length) + 1, '\0');
    editor->SendScintilla(QsciScintillaBase::SCI_AUTOCGETCURRENTTEXT, 0UL, static_cast<void *>(entry.data()));
    entry.truncate(int(length));
    return entry;
}

// The entries are names, so the word before the caret is all that accepting replaces.
QByteArray LuaCompletion::typedWord() const
{
    const int caret = int(editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS));
    const int wordStart = int(editor->SendScintilla(QsciScintillaBase::SCI_WORDSTARTPOSITION, caret, true));
    QByteArray typed(caret - wordStart + 1, '\0');
    editor->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, wordStart, caret, typed.data());
    typed.truncate(caret - wordStart);
    return typed;
}

bool LuaCompletion::inCommentOrString(int position) const
{
    if (position <= 0)
        return false;
    // Styling runs behind typing; only the text up to the caret is needed. It goes on
    // from the line where it stopped, as the editor's own styling does: from the start
    // it would style the whole script again at every key.
    const long styledTo = editor->SendScintilla(QsciScintillaBase::SCI_GETENDSTYLED);
    if (styledTo < position) {
        const long line = editor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, styledTo);
        const long lineStart = editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
        editor->SendScintilla(QsciScintillaBase::SCI_COLOURISE, lineStart, position);
    }
    return LuaLexer::isCommentOrString(int(editor->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, position - 1)));
}

const CompletionCatalog &LuaCompletion::names() const
{
    if (!catalog) {
        catalog = source();
        for (const QString &keyword : LuaLexer::languageKeywords())
            appendOnce(catalog->globals, keyword);
        catalog->globals.sort();
        for (QStringList &members : catalog->tables)
            members.sort();
        for (CompletionCatalog::ObjectKind &object : catalog->objects)
            object.methods.sort();
    }
    return *catalog;
}

const QStringList *LuaCompletion::membersOf(const QString &owner, int position) const
{
    const auto table = names().tables.constFind(owner);
    if (table != names().tables.constEnd())
        return &*table;
    const QString kind = objectKindOf(owner.toLatin1(), position);
    for (const CompletionCatalog::ObjectKind &object : names().objects) {
        if (object.kind == kind)
            return &object.methods;
    }
    return nullptr;
}

QString LuaCompletion::qualify(const QStringList &words, int position) const
{
    if (words.size() == 1)
        return words.first();
    if (words.size() != 2)
        return {};
    if (names().tables.contains(words.first()))
        return words.join(QLatin1Char('.'));
    const QString kind = objectKindOf(words.first().toLatin1(), position);
    return kind.isEmpty() ? QString() : kind + QLatin1Char(':') + words.last();
}

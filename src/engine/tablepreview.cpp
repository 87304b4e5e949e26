/*
 * Writes a table as one bounded line. TablePreview first reads 1..#t by index, then the other
 * entries through lua_next, and feeds each entry's text to a PreviewLine. That object tracks the
 * joined length and reports `full` once the limit is passed, which stops both loops. ItemKey and
 * ItemValue choose how a key or value is written, and QuotedString decodes and escapes strings.
 * Every step pops what it pushes, except the key of a traversal that stopped early.
 */
#include "tablepreview.h"

#include "bytetext.h"
#include "debugvalues.h"

#include <lua.h>

#include <QStringList>

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

const QChar Ellipsis(0x2026);

// A key equal to one of these words cannot stand bare, so it is written in brackets.
bool IsReservedWord(const char *name)
{
    static const char *const words[] = {"and",   "break", "do",  "else", "elseif", "end",   "false",
                                        "for",   "function", "if", "in", "local",  "nil",   "not",
                                        "or",    "repeat", "return", "then", "true", "until", "while"};
    return std::any_of(std::begin(words), std::end(words),
                       [name](const char *word) { return std::strcmp(word, name) == 0; });
}

// A key that can stand bare before `=`, as in a table constructor.
bool IsName(const char *bytes, size_t length)
{
    // The strlen comparison rejects strings with an embedded zero byte. A key starting with a
    // digit is rejected as well.
    if (length == 0 || std::strlen(bytes) != length || (bytes[0] >= '0' && bytes[0] <= '9'))
        return false;
    for (size_t i = 0; i < length; ++i) {
        const char c = bytes[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    }
    // IsReservedWord reads up to the terminating zero, which the strlen check above has placed at
    // `length`.
    return !IsReservedWord(bytes);
}

QString Escaped(QChar c)
{
    switch (c.unicode()) {
    case '"':
        return QStringLiteral("\\\"");
    case '\\':
        return QStringLiteral("\\\\");
    case '\n':
        return QStringLiteral("\\n");
    case '\r':
        return QStringLiteral("\\r");
    case '\t':
        return QStringLiteral("\\t");
    default:
        // Other control characters get Lua's decimal escape: 0x01 becomes "\1" and 0x7f becomes
        // "\127".
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return QStringLiteral("\\%1").arg(c.unicode());
        return QString(c);
    }
}

// The string at `index` in quotes, cut after TablePreviewStringLimit characters. Only
// the bytes that can make those characters are decoded, however long the string.
QString QuotedString(lua_State *state, int index)
{
    size_t length = 0;
    const char *bytes = lua_tolstring(state, index, &length);
    // A character takes at most four bytes, and a cut sequence holds back three.
    const size_t taken = std::min(length, static_cast<size_t>(TablePreviewStringLimit) * 4 + 4);
    bytetext::StreamDecoder decoder;
    QString text = decoder.Decode(bytes, static_cast<int>(taken));
    // Flush is called only when every byte of the string went through the decoder.
    if (taken == length)
        text += decoder.Flush();
    const bool cut = text.size() > TablePreviewStringLimit;
    if (cut)
        text.truncate(text.at(TablePreviewStringLimit - 1).isHighSurrogate() ? TablePreviewStringLimit - 1
                                                                            : TablePreviewStringLimit);
    QString quoted = QStringLiteral("\"");
    for (const QChar c : qAsConst(text))
        quoted += Escaped(c);
    if (cut)
        quoted += Ellipsis;
    return quoted + QLatin1Char('"');
}

// A table inside the previewed one says only whether it is empty.
QString NestedTable(lua_State *state, int index)
{
    // When lua_next returns 0 it has pushed nothing. Otherwise it pushes a key and a value, and
    // both are popped, leaving the stack as it was.
    lua_pushnil(state);
    if (lua_next(state, index) == 0)
        return QStringLiteral("{}");
    lua_pop(state, 2);
    return QStringLiteral("{") + Ellipsis + QLatin1Char('}');
}

// `index` is absolute.
QString ItemValue(lua_State *state, int index)
{
    switch (lua_type(state, index)) {
    case LUA_TNIL:
    case LUA_TBOOLEAN:
    case LUA_TNUMBER:
        return ScalarText(state, index);
    case LUA_TSTRING:
        return QuotedString(state, index);
    case LUA_TTABLE:
        return NestedTable(state, index);
    default:
        // Functions, userdata and threads show only by their type name.
        return QString::fromLatin1(lua_typename(state, lua_type(state, index)));
    }
}

QString ItemKey(lua_State *state, int index)
{
    if (lua_type(state, index) == LUA_TSTRING) {
        size_t length = 0;
        const char *bytes = lua_tolstring(state, index, &length);
        if (IsName(bytes, length))
            return QString::fromLatin1(bytes, static_cast<int>(length));
    }
    // Any other key is bracketed, such as [1.5], ["a b"] or [true].
    return QLatin1Char('[') + ItemValue(state, index) + QLatin1Char(']');
}

bool IsSequenceKey(lua_State *state, int index, int length)
{
    if (lua_type(state, index) != LUA_TNUMBER)
        return false;
    const lua_Number key = lua_tonumber(state, index);
    // Only whole numbers in 1..length were shown by the first loop: with length 3, a key of 2.0 is
    // skipped, but 2.5 and 4 are shown.
    return key >= 1 && key <= length && key == static_cast<lua_Number>(static_cast<int>(key));
}

// The entries' texts in order, taken until they are more than the line holds.
class PreviewLine
{
public:
    void add(const QString &item)
    {
        // The 2 counts the ", " that will join this item to the one before.
        joinedLength += (items.isEmpty() ? 0 : 2) + item.size();
        items << item;
    }
    // The 2 counts the braces. An item can push the line past the limit, so text() must trim it
    // again.
    bool full() const { return joinedLength + 2 > TablePreviewLimit; }

    QString text(int sequenceLength) const
    {
        if (!full())
            return QLatin1Char('{') + items.join(QStringLiteral(", ")) + QLatin1Char('}');
        // For example "… } (#100)". A table with no sequence gets just "… }".
        const QString end = QStringLiteral("%1 }").arg(Ellipsis) +
                            (sequenceLength > 0 ? QStringLiteral(" (#%1)").arg(sequenceLength) : QString());
        QString line = QStringLiteral("{");
        for (const QString &item : items) {
            // Items are kept in order while the line plus the item, its ", " and the end still
            // fit. The first that does not fit ends the list, even if shorter ones follow.
            if (line.size() + item.size() + 2 + end.size() > TablePreviewLimit)
                break;
            line += item + QStringLiteral(", ");
        }
        return line + end;
    }

private:
    QStringList items;
    int joinedLength = 0;
};

} // namespace

QString TablePreview(lua_State *state, int index)
{
    // A relative index would shift as values are pushed, so it is made absolute; pseudo-indices
    // are kept as they are. For example, with a top of 5, -1 becomes 5.
    const int table = index > 0 || index <= LUA_REGISTRYINDEX ? index : lua_gettop(state) + index + 1;
    // The length is clamped to INT_MAX so the int loop bound cannot overflow.
    const int length = static_cast<int>(std::min<size_t>(lua_objlen(state, table), INT_MAX));
    PreviewLine line;
    for (int i = 1; i <= length && !line.full(); ++i) {
        lua_rawgeti(state, table, i);
        line.add(ItemValue(state, lua_gettop(state)));
        lua_pop(state, 1);
    }
    // A sequence that filled the line leaves no room for the other entries; otherwise
    // it is short, and skipping its keys costs little.
    if (!line.full()) {
        lua_pushnil(state);
        while (!line.full() && lua_next(state, table) != 0) {
            const int value = lua_gettop(state);
            // lua_next leaves the key just below the value.
            if (!IsSequenceKey(state, value - 1, length))
                line.add(ItemKey(state, value - 1) + QStringLiteral(" = ") + ItemValue(state, value));
            // Only the value is popped; the key stays for the next lua_next.
            lua_pop(state, 1);
        }
        if (line.full())
            lua_pop(state, 1); // the key of a traversal left unfinished
    }
    return line.text(length);
}

#include "editortips.h"

#include "lualexer.h"
#include "myscintilla.h"

#include <QHelpEvent>
#include <QPoint>
#include <QStringList>
#include <QToolTip>

#include <utility>

namespace {

bool isNameCharacter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_');
}

bool isName(const QString &part)
{
    return !part.isEmpty() && !part.at(0).isDigit() && !LuaLexer::languageKeywords().contains(part);
}

} // namespace

EditorTips::EditorTips(MyScintilla *editor, std::function<QString(int line)> marginTip,
                       std::function<QString(int line, int index)> textTip)
    : QObject(editor), editor(editor), marginTip(std::move(marginTip)), textTip(std::move(textTip))
{
    editor->viewport()->installEventFilter(this);
}

QString EditorTips::tipAt(const QPoint &point) const
{
    if (point.x() < editor->marginsWidth()) {
        // The nearest position, so that the margin counts as part of its line.
        const long position = editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMPOINT,
                                                    static_cast<unsigned long>(point.x()), long(point.y()));
        return marginTip(static_cast<int>(editor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, position)));
    }
    // Only over a character: nothing beside the end of a line.
    const long position = editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMPOINTCLOSE,
                                                static_cast<unsigned long>(point.x()), long(point.y()));
    if (position < 0)
        return QString();
    int line = -1;
    int index = -1;
    editor->lineIndexFromPosition(static_cast<int>(position), &line, &index);
    return textTip(line, index);
}

bool EditorTips::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QObject::eventFilter(watched, event);
    const auto *help = static_cast<QHelpEvent *>(event);
    const QString tip = tipAt(help->pos());
    if (tip.isEmpty())
        return QObject::eventFilter(watched, event);
    QToolTip::showText(help->globalPos(), tip, editor->viewport());
    return true;
}

QString dottedPathAt(const QString &line, int index)
{
    if (index < 0 || index >= line.size() || !isNameCharacter(line.at(index)))
        return QString();
    int start = index;
    while (start > 0 && (isNameCharacter(line.at(start - 1)) || line.at(start - 1) == QLatin1Char('.')))
        --start;
    int end = index;
    while (end < line.size() && isNameCharacter(line.at(end)))
        ++end;
    const QStringList parts = line.mid(start, end - start).split(QLatin1Char('.'));
    int first = parts.size();
    while (first > 0 && isName(parts.at(first - 1)))
        --first;
    if (first == parts.size())
        return QString();
    // What comes before the names decides: ".." (a concatenation) lets them stand
    // alone; a single dot after no name (`f().x`, `t[1].x`) or after a number or
    // keyword makes them fields of something that is not a name.
    if (first > 0 && (!parts.at(first - 1).isEmpty() || first - 1 == 0))
        return QString();
    return parts.mid(first).join(QLatin1Char('.'));
}

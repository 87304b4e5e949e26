/*
 * Finds the module a require call on a line names, maps a module name to the file it would load
 * from, and reports Ctrl+clicks on an editor's text as a line and a character column. The three
 * pieces share no state. The click reporter is an event filter on the editor's viewport, owned by
 * the editor. It turns the release point into a line and column and calls back on the next pass of
 * the event loop.
 */
#include "requiredmodule.h"

#include <QDir>
#include <QFileInfo>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTimer>

#include <Qsci/qsciscintilla.h>

QString requiredModuleAt(const QString &lineText, int column)
{
    // Static, so the pattern is compiled once. The optional parenthesis and spaces admit
    // require"x", require ( 'x' ) and require [[x]], and each quote form fills its own group, 1 to
    // 3, with a name of at least one character.
    static const QRegularExpression requireCall(
        QString::fromLatin1(R"re(\brequire\s*\(?\s*(?:"([^"]+)"|'([^']+)'|\[\[([^\]]+)\]\]))re"));
    // Calls are tried left to right and the first one spanning the column wins; capturedEnd is one
    // past the closing quote, so the column just after it still counts.
    for (auto match = requireCall.globalMatch(lineText); match.hasNext();) {
        const QRegularExpressionMatch call = match.next();
        // From the keyword to the closing quote: a click on `require` counts too.
        if (column < call.capturedStart(0) || column > call.capturedEnd(0))
            continue;
        // Only one of the three groups took part, and an unused group starts at -1. Example: on
        // require 'a.b' with the column on the b, group 2 gives a.b.
        for (int group = 1; group <= 3; ++group)
            if (call.capturedStart(group) >= 0)
                return call.captured(group);
    }
    // No call on the line spans the column.
    return QString();
}

QString moduleFileIn(const QString &folder, const QString &name)
{
    if (name.isEmpty())
        return QString();
    // Example: a.b becomes a/b, which is tried as a/b.lua and then as a/b/init.lua inside folder.
    const QString path = QString(name).replace(QLatin1Char('.'), QLatin1Char('/'));
    const QDir dir(folder);
    for (const QString &candidate : {path + QStringLiteral(".lua"), path + QStringLiteral("/init.lua")}) {
        const QFileInfo file(dir.filePath(candidate));
        // isFile rejects a folder named like the candidate; the first existing file wins and comes
        // back as an absolute path.
        if (file.isFile())
            return file.absoluteFilePath();
    }
    return QString();
}

namespace {

// A child of the editor, so it is deleted with it; the callback is held for the filter's whole
// life.
class ControlClickFilter : public QObject
{
public:
    ControlClickFilter(QsciScintilla *editor, std::function<void(int, int)> clicked)
        : QObject(editor)
        , editor(editor)
        , clicked(std::move(clicked))
    {
        // Mouse events reach the viewport, not the editor widget itself.
        editor->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton && (mouse->modifiers() & Qt::ControlModifier)) {
                // The CLOSE variant gives -1 away from any character, so a click on a margin or
                // past a line's end reports nothing.
                const long position = editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMPOINTCLOSE,
                                                            static_cast<unsigned long>(mouse->pos().x()),
                                                            long(mouse->pos().y()));
                if (position >= 0) {
                    const long line = editor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, position);
                    const long start = editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line);
                    // Characters, as the line's text counts them; positions are bytes.
                    const long column = editor->SendScintilla(QsciScintillaBase::SCI_COUNTCHARACTERS, start, position);
                    // Once the editor has had the release: the click may show another
                    // document, which must not take the selection it ends.
                    QTimer::singleShot(0, this, [this, line, column] { clicked(int(line), int(column)); });
                }
            }
        }
        // Always passes the event on, so the editor still gets every event, the Ctrl+click release
        // included.
        return QObject::eventFilter(watched, event);
    }

private:
    QsciScintilla *const editor;
    const std::function<void(int, int)> clicked;
};

} // namespace

void onControlClick(QsciScintilla *editor, std::function<void(int line, int column)> clicked)
{
    // Not kept here: the editor, as its parent, owns and deletes it.
    new ControlClickFilter(editor, std::move(clicked));
}

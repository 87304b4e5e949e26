#pragma once

#include <QObject>
#include <QString>

#include <functional>

class MyScintilla;
class QPoint;

// Tool tips of the editor: one for a line, shown over the margins, and one for a
// place in the text. Either callback gives an empty text where it has nothing to say.
class EditorTips : public QObject
{
    Q_OBJECT

public:
    EditorTips(MyScintilla *editor, std::function<QString(int line)> marginTip,
               std::function<QString(int line, int index)> textTip);

    // The tip for a point of the editor's viewport.
    QString tipAt(const QPoint &point) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    MyScintilla *const editor;
    const std::function<QString(int)> marginTip;
    const std::function<QString(int, int)> textTip;
};

// The name or dotted path of names (`a`, `a.b.c`) that ends with the name at `index`
// of `line`, as far back as it is well formed; empty when no name is there or it is
// a keyword.
QString dottedPathAt(const QString &line, int index);

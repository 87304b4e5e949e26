#pragma once

#include <Qsci/qsciscintilla.h>

class QWheelEvent;

// The Lua source editor: the editor component with zooming on Ctrl + wheel.
class MyScintilla : public QsciScintilla
{
    Q_OBJECT

public:
    explicit MyScintilla(QWidget *parent = nullptr);

protected:
    void wheelEvent(QWheelEvent *event) override;
};

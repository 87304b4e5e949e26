#pragma once

#include <Qsci/qsciscintilla.h>

// The Lua source editor.
class MyScintilla : public QsciScintilla
{
    Q_OBJECT

public:
    explicit MyScintilla(QWidget *parent = nullptr);
};

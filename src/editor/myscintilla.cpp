#include "myscintilla.h"

MyScintilla::MyScintilla(QWidget *parent)
    : QsciScintilla(parent)
{
}

#pragma once

#include "editorsetup.h"
#include "luacompletion.h"

#include <Qsci/qscilexerlua.h>

#include <QStringList>

#include <functional>
#include <memory>

class FindDialog;
class FindReplaceDialog;
class MyScintilla;
class QFont;
class QWidget;

// What makes an editor widget a window's Lua editor: the lexer that knows the
// modules' names, completion and call tips, margins, markers and highlights, and the
// find dialogs over `dialogParent`. The lexer must outlive the editor's use of it.
struct LuaEditorParts
{
    std::unique_ptr<QsciLexerLua> lexer;
    LuaCompletion *completion = nullptr; // owned by the lexer
    FindDialog *findDialog = nullptr;    // owned by dialogParent
    FindReplaceDialog *findReplaceDialog = nullptr;
    EditorMarkers markers;
};

LuaEditorParts setUpLuaEditor(MyScintilla *editor, const QStringList &moduleNames, const QFont &font,
                              std::function<CompletionCatalog()> catalog, QWidget *dialogParent);

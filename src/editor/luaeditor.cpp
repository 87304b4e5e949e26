/*
 * Builds a Lua editor from a widget: the lexer, the editor's configuration and markers,
 * completion, highlights, and the two find dialogs attached to the editor.
 */
#include "luaeditor.h"

#include "finddialog.h"
#include "lualexer.h"
#include "myscintilla.h"

#include <utility>

LuaEditorParts setUpLuaEditor(MyScintilla *editor, const QStringList &moduleNames, const QFont &font,
                              std::function<CompletionCatalog()> catalog, QWidget *dialogParent)
{
    LuaEditorParts parts;
    auto lexer = std::make_unique<LuaLexer>();
    // The module names go in first, because the lexer reads them only when it is next set on an
    // editor.
    lexer->setModuleNames(moduleNames);
    parts.markers = configureEditor(editor, lexer.get(), font);
    parts.completion = new LuaCompletion(lexer.get(), editor, std::move(catalog));
    // Moving the unique_ptr keeps the same lexer object, so the pointer handed to LuaCompletion
    // stays valid.
    parts.lexer = std::move(lexer);
    configureEditorHighlights(editor);
    parts.findDialog = new FindDialog(dialogParent);
    parts.findReplaceDialog = new FindReplaceDialog(dialogParent);
    parts.findDialog->attachEditor(editor);
    parts.findReplaceDialog->attachEditor(editor);
    return parts;
}

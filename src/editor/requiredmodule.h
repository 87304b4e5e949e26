#pragma once

#include <QString>

#include <functional>

// The module a `require "name"` (or require('name'), require [[name]]) on `lineText`
// names when `column` lies on that name; empty otherwise.
QString requiredModuleAt(const QString &lineText, int column);

// The file `require` would load the Lua module `name` from, searching `folder` as the
// run searches the script's folder: ?.lua, then ?/init.lua, the dots of the name
// being folder separators. Empty when neither exists.
QString moduleFileIn(const QString &folder, const QString &name);

class QsciScintilla;

// Calls `clicked` with the line and column (0-based, in characters) of a Ctrl+click
// on the editor's text, after the editor has handled the click.
void onControlClick(QsciScintilla *editor, std::function<void(int line, int column)> clicked);

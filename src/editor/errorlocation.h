#pragma once

#include <QString>

#include <optional>

// Where an error message points into the editor's script. The interpreter names a
// failing line of a run by its text and number (`["local x = nil + 1"] LINE 3: ...`)
// and a syntax error by the chunk's first line (`[string "first line..."]:LINE 3: ...`);
// both are checked against the script, so that an error of another chunk (a console
// line, a loaded string, a file) never points at an unrelated line of the editor.
struct ErrorLocation
{
    int line = 0;    // 0-based, as the editor counts
    QString message; // the whole message, "ERROR: " left off
};

// `message` may begin with "ERROR: ". A syntax error counts only when the script
// itself was the chunk (`scriptWasRun`): a console line's syntax error names its own
// line 1.
std::optional<ErrorLocation> locateErrorInScript(const QString &message, const QString &script,
                                                 bool scriptWasRun);

// An error of a chunk loaded from a file (a module the script required), which the
// interpreter names by its file: `["@/path/helpers.lua"] LINE 3: ...`.
struct FileErrorLocation
{
    QString file;
    ErrorLocation at;
};
std::optional<FileErrorLocation> locateErrorInFile(const QString &message);

#pragma once

#include <QPointer>
#include <QString>

class MyScintilla;
class ScriptDocument;
class ScriptDocuments;
class ScriptFileCommands;

// Places of a run in the window's documents: a halt, a frame, an error of the script
// being run or of a module it required is shown in the tab of its file, which is
// opened when it is not. GUI thread only.
class DocumentPlaces
{
public:
    DocumentPlaces(MyScintilla *editor, ScriptDocuments *documents, ScriptFileCommands *files);

    // Run starts with the document in front.
    void noteRun();
    // Brings the document of `file` to the front, opening it; an empty file names the
    // script being run.
    void show(const QString &file);
    // Marks the line an error names, in its file's tab or the script's; false when it
    // names no line of either.
    bool markError(const QString &message, bool scriptWasRun);
    // A place Find in files lists: the line, counted from 1, of `file`, in its tab.
    void openAt(const QString &file, int line);
    // Goes to that line without marking it (a click on an error line of the console).
    bool goToError(const QString &message);

private:
    MyScintilla *const editor;
    ScriptDocuments *const documents;
    ScriptFileCommands *const files;
    QPointer<ScriptDocument> runDocument;
};

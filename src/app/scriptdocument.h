#pragma once

#include "recoveryfile.h"
#include "scriptfile.h"
#include "scripterrormarker.h"

#include <Qsci/qscidocument.h>

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class MyScintilla;

// One script: the editor's text with its file, the encoding it is saved in, its
// modified state, the recovery copy of its unsaved text and the mark of its last
// error. A window holds one for each script it has open, and its editor shows one of
// them at a time; the others keep their text, undo history and markers in their own
// Scintilla document. Commands that change the text act on the one shown; a hidden
// one answers from what it held when it was hidden, which nothing can change then.
// GUI thread only.
class ScriptDocument : public QObject
{
    Q_OBJECT

public:
    // The copy of unsaved text is kept in recoveryFolder. The document the editor
    // shows now becomes this one's, which is shown.
    ScriptDocument(MyScintilla *editor, const QString &recoveryFolder);
    // A hidden, empty document beside `first`, sharing its editor and error marker;
    // `prepare` sets up its Scintilla document (the lexer, the indentation, which
    // Scintilla keeps per document) when it is first shown.
    ScriptDocument(const ScriptDocument &first, std::function<void()> prepare);
    ~ScriptDocument() override;

    bool isShown() const { return shown; }
    // The editor shows this document; the one it showed must be hidden first.
    void show();
    // Another document takes the editor. `mark` is this one's error mark, which the
    // editor's marker gives back at show().
    void hide(const ScriptErrorMarker::Mark &mark);
    const ScriptErrorMarker::Mark &hiddenErrorMark() const { return errorMark; }
    // Its error mark goes while it is hidden (a new run starts).
    void dropHiddenErrorMark() { errorMark = ScriptErrorMarker::Mark(); }

    // Empty for a script that has no file yet.
    const QString &filePath() const { return path; }
    // How the script is saved: as it was read, UTF-8 for a new one.
    ScriptFile::Encoding encoding() const { return fileEncoding; }
    bool isModified() const;
    QString text() const;
    // The text as the interpreter and the recovery copy take it: in the file's
    // encoding, unless it holds characters that encoding can not.
    QByteArray bytes() const;
    // "Orvelle", then the file and "(modified)" where they apply.
    QString windowTitle() const;

    // An empty, unmodified script without a file.
    void clear();
    // Reads the file into the editor; the reason, naming the file, when it can not.
    QString load(const QString &file);
    struct SaveResult
    {
        QString failure; // the path and the system's reason; empty once saved
        bool becameUtf8 = false; // the text held characters the file's 8-bit text can not
    };
    SaveResult save(const QString &file);
    // The unsaved text a window that ended left behind becomes this script's, unsaved
    // and kept by this document's own copy.
    void adoptRecoveredCopy(const RecoveryFile::Contents &copy);
    // The document goes: unsaved text is kept for the next start, or let go.
    void close(bool keepUnsavedText);

    RecoveryFile &recovery() { return *recoveryCopy; }
    // The editor's error marker, which shows this document's mark while it is shown.
    ScriptErrorMarker &errorMarks() { return *errors; }

signals:
    // The text and the file at `file` are the same now, after a load or a save: the
    // file is the newest of the recent files.
    void fileAdopted(const QString &file);
    // filePath() may have changed: New, Load, Save As, a recovered copy.
    void pathChanged();

private:
    void adoptFile(const QString &file);
    void followEditor();

    MyScintilla *const editor;
    QsciDocument scintillaDocument;
    std::function<void()> prepare;
    bool shown;
    bool referencedWhileHidden = false;
    // What a hidden document held when it was hidden.
    QString hiddenText;
    bool hiddenModified = false;
    ScriptErrorMarker::Mark errorMark;
    QString path;
    ScriptFile::Encoding fileEncoding;
    std::unique_ptr<RecoveryFile> recoveryCopy;
    ScriptErrorMarker *const errors; // owned by the editor
};

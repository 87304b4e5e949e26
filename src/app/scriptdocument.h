#pragma once

#include "recoveryfile.h"
#include "scriptfile.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <memory>

class MyScintilla;
class ScriptErrorMarker;

// One script: the editor's text with its file, the encoding it is saved in, its
// modified state, the recovery copy of its unsaved text and the marks of its last
// error. A window holds one for each script it has open. GUI thread only.
class ScriptDocument : public QObject
{
    Q_OBJECT

public:
    // The copy of unsaved text is kept in recoveryFolder.
    ScriptDocument(MyScintilla *editor, const QString &recoveryFolder);
    ~ScriptDocument() override;

    MyScintilla *editor() const { return text; }
    // Empty for a script that has no file yet.
    const QString &filePath() const { return path; }
    // How the script is saved: as it was read, UTF-8 for a new one.
    ScriptFile::Encoding encoding() const { return fileEncoding; }
    bool isModified() const;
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
    ScriptErrorMarker &errorMarks() { return *errors; }

signals:
    // The text and the file at `file` are the same now, after a load or a save: the
    // file is the newest of the recent files.
    void fileAdopted(const QString &file);
    // filePath() may have changed: New, Load, Save As, a recovered copy.
    void pathChanged();

private:
    void adoptFile(const QString &file);

    MyScintilla *const text;
    QString path;
    ScriptFile::Encoding fileEncoding;
    std::unique_ptr<RecoveryFile> recoveryCopy;
    ScriptErrorMarker *errors = nullptr; // owned by the editor
};

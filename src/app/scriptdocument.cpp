/*
 * Ties one Scintilla document to a file path, an encoding, a recovery copy and an error mark.
 * Several of these share one editor; hide() on the shown one, then show() on the next, swaps which
 * document the editor displays. The editor's signals reach the recovery copy only while this
 * document is shown, so a hidden one's copy stays as it was. load, save, clear and
 * adoptRecoveredCopy write through the editor and emit pathChanged, with fileAdopted after a load
 * or save.
 */
#include "scriptdocument.h"

#include "myscintilla.h"
#include "scripterrormarker.h"

// The QsciDocument comes from editor->document(), so this object takes over the document already
// on screen. The snapshot lambda captures this and reads path and bytes() when the copy is
// written; the copy is a member, so it cannot outlive them.
ScriptDocument::ScriptDocument(MyScintilla *editor, const QString &recoveryFolder)
    : editor(editor)
    , scintillaDocument(editor->document())
    , shown(true)
    , recoveryCopy(std::make_unique<RecoveryFile>(recoveryFolder, [this] {
        return RecoveryFile::Contents{path, bytes()};
    }))
    , errors(new ScriptErrorMarker(editor))
{
    followEditor();
}

// scintillaDocument is default-constructed, a fresh document of its own. Only the copy folder and
// the error marker come from first; its recovery copy claims its own name when first written.
ScriptDocument::ScriptDocument(const ScriptDocument &first, std::function<void()> prepare)
    : editor(first.editor)
    , prepare(std::move(prepare))
    , shown(false)
    , recoveryCopy(std::make_unique<RecoveryFile>(first.recoveryCopy->copyFolder(), [this] {
        return RecoveryFile::Contents{path, bytes()};
    }))
    , errors(first.errors)
{
    followEditor();
}

// The editor's signals speak of the document it shows.
void ScriptDocument::followEditor()
{
    connect(editor, &MyScintilla::textChanged, this, [this] {
        // Only unsaved text of the shown document starts the copy's timer.
        if (shown && editor->isModified())
            recoveryCopy->textChanged();
    });
    // Saved, loaded or dropped: the copy of the unsaved text has served.
    connect(editor, &MyScintilla::modificationChanged, this, [this](bool changed) {
        if (shown && !changed)
            recoveryCopy->forget();
    });
}

ScriptDocument::~ScriptDocument()
{
    // Removes the two connections made in followEditor, so the shared editor no longer calls into
    // this object.
    editor->disconnect(this);
}

void ScriptDocument::show()
{
    if (shown)
        return;
    editor->setDocument(scintillaDocument);
    // The component takes a reference to a document each time the editor stops showing
    // it, and keeps it when the document is shown again; given back here, a hidden
    // document holds one, which its last copy gives back when it goes.
    if (referencedWhileHidden) {
        // Runs after setDocument, so SCI_GETDOCPOINTER names this document.
        editor->SendScintilla(QsciScintillaBase::SCI_RELEASEDOCUMENT, 0,
                              editor->SendScintillaPtrResult(QsciScintillaBase::SCI_GETDOCPOINTER));
        referencedWhileHidden = false;
    }
    // Runs once, after the document is on screen, since the lexer and indentation apply to the
    // document shown; clearing it keeps later shows from redoing it.
    if (prepare) {
        prepare();
        prepare = nullptr;
    }
    shown = true;
    errors->adopt(errorMark);
    // While shown, text() reads the editor, so the snapshot is no longer needed.
    hiddenText.clear();
}

void ScriptDocument::hide(const ScriptErrorMarker::Mark &mark)
{
    if (!shown)
        return;
    // Must run before the next document's show(), while the editor still holds this text.
    hiddenText = editor->text();
    hiddenModified = editor->isModified();
    errorMark = mark;
    shown = false;
    referencedWhileHidden = true;
}

bool ScriptDocument::isModified() const
{
    return shown ? editor->isModified() : hiddenModified;
}

QString ScriptDocument::text() const
{
    return shown ? editor->text() : hiddenText;
}

QByteArray ScriptDocument::bytes() const
{
    return ScriptFile::bytesFromText(text(), fileEncoding);
}

QString ScriptDocument::windowTitle() const
{
    // A modified "/tmp/a.lua" gives "Orvelle   /tmp/a.lua   (modified)".
    QString title = QStringLiteral("Orvelle");
    if (!path.isEmpty())
        title += QStringLiteral("   ") + path;
    if (isModified())
        title += QStringLiteral("   (modified)");
    return title;
}

void ScriptDocument::clear()
{
    editor->clear();
    // If the text was modified, this emits modificationChanged(false), which makes followEditor
    // forget the recovery copy.
    editor->setModified(false);
    path.clear();
    fileEncoding = ScriptFile::Encoding();
    emit pathChanged();
}

QString ScriptDocument::load(const QString &file)
{
    const ScriptFile::ReadResult script = ScriptFile::read(file);
    // On failure the editor and path stay as they were.
    if (!script.ok)
        return script.error;
    editor->setText(script.text);
    fileEncoding = script.encoding;
    adoptFile(file);
    return QString();
}

ScriptDocument::SaveResult ScriptDocument::save(const QString &file)
{
    const QString current = text();
    // The saved encoding may differ from fileEncoding; the comparison below reports that.
    const ScriptFile::Encoding encoding = ScriptFile::encodingFor(current, fileEncoding);
    SaveResult result;
    result.failure = ScriptFile::write(file, current, encoding);
    if (!result.failure.isEmpty())
        return result;
    // The characters typed are kept; the file's form changes.
    result.becameUtf8 = encoding != fileEncoding;
    fileEncoding = encoding;
    adoptFile(file);
    return result;
}

void ScriptDocument::adoptRecoveredCopy(const RecoveryFile::Contents &copy)
{
    const ScriptFile::Decoded decoded = ScriptFile::textFromBytes(copy.text);
    editor->setText(decoded.text);
    fileEncoding = decoded.encoding;
    path = copy.originalPath;
    // Marked unsaved so the title shows it and later edits keep feeding the copy; writeNow saves
    // this document's own copy at once instead of waiting for the timer.
    editor->setModified(true);
    recoveryCopy->writeNow();
    emit pathChanged();
}

void ScriptDocument::close(bool keepUnsavedText)
{
    // Unsaved text is written and left as an orphan; otherwise the copy is removed.
    if (keepUnsavedText && isModified())
        recoveryCopy->keepForNextStart();
    else
        recoveryCopy->forget();
}

// The editor text and the file are the same now.
void ScriptDocument::adoptFile(const QString &file)
{
    // As in clear(), clearing the modified flag also forgets the recovery copy.
    editor->setModified(false);
    path = file;
    emit fileAdopted(file);
    emit pathChanged();
}

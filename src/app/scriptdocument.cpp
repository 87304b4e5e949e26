#include "scriptdocument.h"

#include "myscintilla.h"
#include "scripterrormarker.h"

ScriptDocument::ScriptDocument(MyScintilla *editor, const QString &recoveryFolder)
    : text(editor)
    , recoveryCopy(std::make_unique<RecoveryFile>(recoveryFolder, [this] {
        return RecoveryFile::Contents{path, bytes()};
    }))
    , errors(new ScriptErrorMarker(editor))
{
    connect(editor, &MyScintilla::textChanged, this, [this] {
        if (text->isModified())
            recoveryCopy->textChanged();
    });
    // Saved, loaded or dropped: the copy of the unsaved text has served.
    connect(editor, &MyScintilla::modificationChanged, this, [this](bool changed) {
        if (!changed)
            recoveryCopy->forget();
    });
}

ScriptDocument::~ScriptDocument()
{
    text->disconnect(this);
}

bool ScriptDocument::isModified() const
{
    return text->isModified();
}

QByteArray ScriptDocument::bytes() const
{
    return ScriptFile::bytesFromText(text->text(), fileEncoding);
}

QString ScriptDocument::windowTitle() const
{
    QString title = QStringLiteral("Orvelle");
    if (!path.isEmpty())
        title += QStringLiteral("   ") + path;
    if (text->isModified())
        title += QStringLiteral("   (modified)");
    return title;
}

void ScriptDocument::clear()
{
    text->clear();
    text->setModified(false);
    path.clear();
    fileEncoding = ScriptFile::Encoding();
    emit pathChanged();
}

QString ScriptDocument::load(const QString &file)
{
    const ScriptFile::ReadResult script = ScriptFile::read(file);
    if (!script.ok)
        return script.error;
    text->setText(script.text);
    fileEncoding = script.encoding;
    adoptFile(file);
    return QString();
}

ScriptDocument::SaveResult ScriptDocument::save(const QString &file)
{
    const QString current = text->text();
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
    text->setText(decoded.text);
    fileEncoding = decoded.encoding;
    path = copy.originalPath;
    text->setModified(true);
    recoveryCopy->writeNow();
    emit pathChanged();
}

void ScriptDocument::close(bool keepUnsavedText)
{
    if (keepUnsavedText && text->isModified())
        recoveryCopy->keepForNextStart();
    else
        recoveryCopy->forget();
}

// The editor text and the file are the same now.
void ScriptDocument::adoptFile(const QString &file)
{
    text->setModified(false);
    path = file;
    emit fileAdopted(file);
    emit pathChanged();
}

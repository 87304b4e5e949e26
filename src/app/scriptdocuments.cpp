/*
 * Keeps the open scripts in a vector parallel to the tab bar, so the document at an index always
 * has the tab at the same index, with `front` naming the one the editor shows. Tab bar signals
 * (clicks, close buttons, drags) come in through the constructor's connections, and the tab bar is
 * updated under a QSignalBlocker so those updates do not loop back. Documents are added behind the
 * others, brought forward by setCurrent, and removed only while another remains. Path changes and
 * every change of order or front are announced through filesChanged.
 */
#include "scriptdocuments.h"

#include "editorsetup.h"
#include "filebreakpoints.h"
#include "myscintilla.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalBlocker>
#include <QTabBar>

ScriptDocuments::ScriptDocuments(MyScintilla *editor, QTabBar *tabs, const QString &recoveryFolder)
    : editor(editor)
    , tabs(tabs)
{
    // The first document is the only one built from the editor and the recovery folder; every
    // later one is made from it in add().
    documents.push_back(std::make_unique<ScriptDocument>(editor, recoveryFolder));
    tabs->setAutoHide(true);
    tabs->setTabsClosable(true);
    tabs->setMovable(true);
    tabs->setDocumentMode(true);
    tabs->setExpanding(false);
    tabs->setUsesScrollButtons(true);
    // Not blocked: on the empty bar this emits currentChanged(0), which setCurrent ignores because
    // 0 is already front.
    tabs->addTab(tabText(current()));
    watch(documents.front().get());
    connect(tabs, &QTabBar::currentChanged, this, [this](int index) {
        // The tab bar reports -1 while it has no tabs; that must not reach setCurrent.
        if (index >= 0)
            setCurrent(index);
    });
    connect(tabs, &QTabBar::tabCloseRequested, this, &ScriptDocuments::closeRequested);
    connect(tabs, &QTabBar::tabMoved, this, &ScriptDocuments::moveDocument);
    // The editor holds only the front document's text, so its modified flag always belongs to
    // current().
    connect(editor, &MyScintilla::modificationChanged, this, [this] { showTabText(&current()); });
}

ScriptDocuments::~ScriptDocuments()
{
    // Cuts the editor's link to this object before the documents are destroyed, so a late
    // modificationChanged cannot call current() on a vector that is being torn down.
    editor->disconnect(this);
}

void ScriptDocuments::watch(ScriptDocument *document)
{
    connect(document, &ScriptDocument::pathChanged, this, [this, document] {
        showTabText(document);
        emit filesChanged();
    });
}

int ScriptDocuments::indexOf(const ScriptDocument *document) const
{
    for (std::size_t i = 0; i < documents.size(); ++i)
        if (documents[i].get() == document)
            return int(i);
    return -1;
}

int ScriptDocuments::indexOfFile(const QString &file) const
{
    if (file.isEmpty())
        return -1;
    // Both sides go through CanonicalPath, so two spellings of one file find the same tab;
    // documents without a file are skipped rather than compared.
    const QString wanted = FileBreakpoints::CanonicalPath(file);
    for (std::size_t i = 0; i < documents.size(); ++i) {
        const QString &path = documents[i]->filePath();
        if (!path.isEmpty() && FileBreakpoints::CanonicalPath(path) == wanted)
            return int(i);
    }
    return -1;
}

QStringList ScriptDocuments::files() const
{
    QStringList paths;
    for (const auto &document : documents)
        if (!document->filePath().isEmpty())
            paths.append(document->filePath());
    return paths;
}

QList<ScriptDocument *> ScriptDocuments::modifiedDocuments() const
{
    QList<ScriptDocument *> modified;
    for (const auto &document : documents)
        if (document->isModified())
            modified.append(document.get());
    return modified;
}

int ScriptDocuments::add()
{
    // The new document is made from the first one, and the callback sets the editor up for it
    // through prepareNewDocument.
    documents.push_back(std::make_unique<ScriptDocument>(*documents.front(), [this] { prepareNewDocument(editor); }));
    ScriptDocument *document = documents.back().get();
    watch(document);
    {
        // The new tab goes at the end and is not selected; the caller decides with setCurrent
        // whether it comes forward.
        const QSignalBlocker quiet(tabs);
        tabs->addTab(tabText(*document));
    }
    emit documentAdded(document);
    return count() - 1;
}

void ScriptDocuments::setCurrent(int index)
{
    // Asking for the front document, or for an index out of range, does nothing and emits nothing.
    if (index == front || index < 0 || index >= count())
        return;
    emit aboutToChangeCurrent();
    // The outgoing document is hidden with its current error mark, so the mark can be dropped
    // later by clearErrorMarks while the document stays hidden.
    current().hide(current().errorMarks().mark());
    front = index;
    current().show();
    {
        // Without the blocker, setCurrentIndex would emit currentChanged and run setCurrent a
        // second time.
        const QSignalBlocker quiet(tabs);
        tabs->setCurrentIndex(index);
    }
    emit currentChanged();
    emit filesChanged();
}

void ScriptDocuments::remove(int index)
{
    // A single document is never removed, so current() always has a document to return.
    if (count() < 2 || index < 0 || index >= count())
        return;
    // The front moves away first, to the next tab or to the previous one when it is the last, so
    // the editor never shows a document that is being destroyed.
    if (index == front)
        setCurrent(index + 1 < count() ? index + 1 : index - 1);
    emit aboutToRemove(documents[std::size_t(index)].get());
    // close(false): nothing of the unsaved text is kept for recovery.
    documents[std::size_t(index)]->close(false);
    documents.erase(documents.begin() + index);
    // Example: with three documents, front 2, removing 0 moves front to 1, the same document.
    if (front > index)
        --front;
    const QSignalBlocker quiet(tabs);
    tabs->removeTab(index);
    // Removing a tab can change the bar's own current index, so it is set back to front while the
    // bar is still quiet.
    tabs->setCurrentIndex(front);
    emit filesChanged();
}

void ScriptDocuments::clearErrorMarks()
{
    current().errorMarks().clear();
    // The front document's marks sit in the editor and are cleared there; hidden documents hold
    // theirs aside and drop them.
    for (const auto &document : documents)
        if (!document->isShown())
            document->dropHiddenErrorMark();
}

QString ScriptDocuments::tabText(const ScriptDocument &document)
{
    const QString name = document.filePath().isEmpty() ? QStringLiteral("untitled")
                                                       : QFileInfo(document.filePath()).fileName();
    // Example: "/work/run.lua" with unsaved changes gives "run.lua*"; no path gives "untitled".
    return document.isModified() ? name + QLatin1Char('*') : name;
}

void ScriptDocuments::showTabText(const ScriptDocument *document)
{
    const int index = indexOf(document);
    if (index < 0)
        return;
    tabs->setTabText(index, tabText(*document));
    tabs->setTabToolTip(index, QDir::toNativeSeparators(document->filePath()));
}

// The tab bar moved a tab; the documents follow it.
void ScriptDocuments::moveDocument(int from, int to)
{
    // The front is tracked by pointer across the move. Example: A, B, C with A in front, moved
    // from 0 to 2, gives B, C, A and front 2.
    const ScriptDocument *inFront = &current();
    auto moved = std::move(documents[std::size_t(from)]);
    documents.erase(documents.begin() + from);
    documents.insert(documents.begin() + to, std::move(moved));
    front = indexOf(inFront);
    emit filesChanged();
}

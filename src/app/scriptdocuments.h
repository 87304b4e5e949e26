#pragma once

#include "scriptdocument.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class MyScintilla;
class QTabBar;

// The scripts a window has open, one tab each in the row above the editor, which
// shows the one in front. There is always one; the first is the document the editor
// was made with. The row hides while it holds a single tab, so one script looks as it
// always did. It must go before the editor and the tab row. GUI thread only.
class ScriptDocuments : public QObject
{
    Q_OBJECT

public:
    ScriptDocuments(MyScintilla *editor, QTabBar *tabs, const QString &recoveryFolder);
    ~ScriptDocuments() override;

    ScriptDocument &current() const { return *documents[std::size_t(front)]; }
    int currentIndex() const { return front; }
    int count() const { return int(documents.size()); }
    ScriptDocument &at(int index) const { return *documents[std::size_t(index)]; }
    // -1 for a document that is gone.
    int indexOf(const ScriptDocument *document) const;
    // The document of `file`, compared as canonical paths; -1 when none has it.
    int indexOfFile(const QString &file) const;
    QList<ScriptDocument *> modifiedDocuments() const;
    // The files of the documents that have one, in the tabs' order.
    QStringList files() const;

    // A new, empty document behind the others; returns its index.
    int add();
    // Brings the document at `index` to the front.
    void setCurrent(int index);
    // The document goes, without a question; its unsaved text with it. The last one
    // is never removed.
    void remove(int index);
    // A new run starts: the error marks of every document go.
    void clearErrorMarks();
    // The tab's name: the file's name, "untitled" without one, a star when modified.
    static QString tabText(const ScriptDocument &document);

signals:
    // Another document is about to come to the front; the editor still shows the
    // one in front.
    void aboutToChangeCurrent();
    // Another document is in front.
    void currentChanged();
    // `document` is about to go.
    void aboutToRemove(ScriptDocument *document);
    // The tab's close button was pressed.
    void closeRequested(int index);
    // A document was added; `document` lives until removed.
    void documentAdded(ScriptDocument *document);
    // The files open, their order or the one in front may have changed.
    void filesChanged();

private:
    void watch(ScriptDocument *document);
    void showTabText(const ScriptDocument *document);
    void moveDocument(int from, int to);

    MyScintilla *const editor;
    QTabBar *const tabs;
    std::vector<std::unique_ptr<ScriptDocument>> documents;
    int front = 0;
};

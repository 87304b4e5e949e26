#pragma once

#include "breakpointmargin.h"

#include <QObject>

#include <map>
#include <memory>

class FileBreakpointList;
class InterfaceBreakpoints;
class LuaThread;
class ScriptDocument;
class ScriptDocuments;

// The breakpoints of every open document. The margin shows those of the document in
// front; a breakpoint belongs to its document: those of the script being run go to the
// script thread's list of the script, those of every other document to the list of
// its file, so that they halt only in the chunks loaded from that file. While no
// script runs, the document in front is the one Run would run. GUI thread only.
class DocumentBreakpoints : public QObject
{
    Q_OBJECT

public:
    DocumentBreakpoints(ScriptDocuments *documents, BreakpointMargin *margin, LuaThread *thread);
    ~DocumentBreakpoints() override;

    // Run starts with the document in front: the other documents' breakpoints, with
    // their settings, go to their files' lists, and the margin's to the script's.
    // Throws as the lists do.
    void prepareRun();
    // The run ended: the document in front is the script again.
    void runEnded();

private:
    struct Entry
    {
        BreakpointMargin::DocumentState state;
        // Where its breakpoints were when it went behind; it can not change there.
        QList<BreakpointMargin::Placed> placed;
        std::unique_ptr<FileBreakpointList> fileList;
    };

    InterfaceBreakpoints *listFor(const ScriptDocument *document);
    void documentGoesBehind();
    void documentCameToFront();

    ScriptDocuments *const documents;
    BreakpointMargin *const margin;
    LuaThread *const thread;
    std::map<const ScriptDocument *, Entry> entries;
    const ScriptDocument *shown = nullptr;
    // The document being run, while a run is active.
    const ScriptDocument *script = nullptr;
};

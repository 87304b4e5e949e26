/*
 * Keeps each document's breakpoint state in a map keyed by document pointer and swaps it in and
 * out of the one margin as tabs change. Before the current document changes, documentGoesBehind
 * saves the margin's placed breakpoints; afterwards documentCameToFront exchanges the margin's
 * state for the new document's. prepareRun writes every other document's breakpoints to its file's
 * list before a run, and runEnded gives the margin the list of the document in front again.
 */
#include "documentbreakpoints.h"

#include "filebreakpointlist.h"
#include "luathread.h"
#include "scriptdocuments.h"

// Removing a document also erases its entry, so a destroyed document's pointer does not stay as a
// key.
DocumentBreakpoints::DocumentBreakpoints(ScriptDocuments *documents, BreakpointMargin *margin, LuaThread *thread)
    : documents(documents)
    , margin(margin)
    , thread(thread)
    , shown(&documents->current())
{
    connect(documents, &ScriptDocuments::aboutToChangeCurrent, this, &DocumentBreakpoints::documentGoesBehind);
    connect(documents, &ScriptDocuments::currentChanged, this, &DocumentBreakpoints::documentCameToFront);
    connect(documents, &ScriptDocuments::aboutToRemove, this,
            [this](ScriptDocument *document) { entries.erase(document); });
}

DocumentBreakpoints::~DocumentBreakpoints() = default;

// While a run is active the script's document maps to the thread's own list; otherwise the
// document in front does. Using entries[] creates an empty entry on first use.
InterfaceBreakpoints *DocumentBreakpoints::listFor(const ScriptDocument *document)
{
    const ScriptDocument *scriptDocument = script != nullptr ? script : &documents->current();
    if (document == scriptDocument)
        return thread;
    std::unique_ptr<FileBreakpointList> &list = entries[document].fileList;
    // Saved under another name, its breakpoints belong to the new file.
    if (!list || list->filePath() != document->filePath())
        list = std::make_unique<FileBreakpointList>(thread, document->filePath());
    return list.get();
}

// Relies on aboutToChangeCurrent arriving while shown is still the document that goes behind.
void DocumentBreakpoints::documentGoesBehind()
{
    entries[shown].placed = margin->placedBreakpoints();
}

// The front document's state is moved out of its entry, and the margin hands back the old
// document's state, which is stored under shown before shown moves on.
void DocumentBreakpoints::documentCameToFront()
{
    const ScriptDocument *front = &documents->current();
    BreakpointMargin::DocumentState frontState = std::move(entries[front].state);
    entries[shown].state = margin->exchangeDocument(std::move(frontState), listFor(front));
    shown = front;
}

void DocumentBreakpoints::prepareRun()
{
    script = &documents->current();
    // Run as text, the script is no file's chunk.
    if (const std::unique_ptr<FileBreakpointList> &own = entries[script].fileList)
        own->ClearBreakpoints();
    // Each list is cleared and refilled, so a breakpoint removed since the last run does not stay.
    // The margin's line numbers are one less than the lists', hence line + 1.
    for (int index = 0; index < documents->count(); ++index) {
        const ScriptDocument *document = &documents->at(index);
        if (document == script)
            continue;
        InterfaceBreakpoints *list = listFor(document);
        list->ClearBreakpoints();
        for (const BreakpointMargin::Placed &placed : entries[document].placed) {
            list->AddBreakpoint(placed.line + 1);
            if (!placed.settings.IsPlain())
                list->SetBreakpointSettings(placed.line + 1, placed.settings);
        }
    }
    // The script's own breakpoints go to the thread from the margin, not from placed.
    margin->syncToScriptThread();
}

// With script reset, listFor gives the thread's list when the shown document is the current one.
void DocumentBreakpoints::runEnded()
{
    script = nullptr;
    margin->setList(listFor(shown));
}

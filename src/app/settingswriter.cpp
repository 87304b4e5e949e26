/*
 * Saves the window's settings a short while after they change, and at most once per burst of
 * changes. Every watched source calls noteChange, which starts a single-shot timer. When the timer
 * fires, writeChanges takes a Snapshot of the find/replace settings and the window's state and
 * writes it only when it differs from the last one written or read. Nothing is written before
 * start(); writeAll writes at once, for the close.
 */
#include "settingswriter.h"

#include "debuggerpanel.h"
#include "findreplacedialog.h"
#include "findreplaceform.h"
#include "luathread.h"
#include "recentfiles.h"
#include "scriptdocuments.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QSettings>
#include <QSplitter>
#include <QStyle>
#include <QTreeWidget>

namespace {

const QString FindReplaceGroup = QStringLiteral("FindReplaceDialog");

} // namespace

bool SettingsWriter::Snapshot::operator==(const Snapshot &other) const
{
    return findReplace == other.findReplace && window == other.window;
}

SettingsWriter::SettingsWriter(const SettingsSources &sources, QObject *parent)
    : QObject(parent), sources(sources)
{
    // A single-shot timer that is not restarted while it runs, so the write comes one interval
    // after the first change of a burst, not the last.
    interval.setSingleShot(true);
    interval.setInterval(IntervalMilliseconds);
    connect(&interval, &QTimer::timeout, this, &SettingsWriter::writeChanges);
    connectSources();
}

void SettingsWriter::connectSources()
{
    // Moving and resizing the main window have no signal, so they are caught by eventFilter.
    sources.window->installEventFilter(this);
    for (QSplitter *splitter : {sources.splitter, sources.splitterDebugInfo})
        connect(splitter, &QSplitter::splitterMoved, this, &SettingsWriter::noteChange);
    // Debug mode swaps the sizes of the debug pages.
    connect(sources.debugAction, &QAction::toggled, this, &SettingsWriter::noteChange);
    connect(sources.styles, &QActionGroup::triggered, this, &SettingsWriter::noteChange);
    connect(sources.memoryLimitAction, &QAction::triggered, this, &SettingsWriter::noteChange);
    // Added, removed and edited watches; their values change the tree too, which the
    // comparison then finds to be no change.
    connect(sources.watch, &QTreeWidget::itemChanged, this, &SettingsWriter::noteChange);
    connect(sources.watch->model(), &QAbstractItemModel::rowsInserted, this, &SettingsWriter::noteChange);
    connect(sources.watch->model(), &QAbstractItemModel::rowsRemoved, this, &SettingsWriter::noteChange);
    // The recent files follow the documents' files.
    connect(sources.documents, &ScriptDocuments::filesChanged, this, &SettingsWriter::noteChange);
    connect(sources.findReplace->form(), &FindReplaceForm::settingsChanged, this, &SettingsWriter::noteChange);
}

bool SettingsWriter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
        noteChange();
    // The event always goes on to the window; the filter only watches.
    return QObject::eventFilter(watched, event);
}

void SettingsWriter::noteChange()
{
    if (!interval.isActive())
        interval.start();
}

void SettingsWriter::start(const std::optional<WindowSettings> &stored)
{
    started = true;
    // Seeding with what was read lets the first timed check skip the write when the start changed
    // nothing.
    if (stored)
        lastStored = Snapshot{sources.findReplace->form()->settingsValues(), *stored};
    // What the start changed: a script given to open, a size fitted to the screen.
    noteChange();
}

void SettingsWriter::writeAll()
{
    interval.stop();
    write(current());
}

SettingsWriter::Snapshot SettingsWriter::current() const
{
    const DebuggerLayout debugLayout = sources.debugger->layout();
    WindowSettings window{sources.window->size(), sources.window->pos(), sources.splitter->saveState(),
                          QApplication::style()->objectName(), debugLayout.sizesDebugOn, debugLayout.sizesDebugOff,
                          sources.documents->current().filePath(), sources.documents->files(),
                          sources.recentFiles->paths(), debugLayout.watches, 0};
    if (sources.thread->MemoryLimit() != MemoryBudget::DefaultLimit())
        window.memoryLimit = sources.thread->MemoryLimit();
    return Snapshot{sources.findReplace->form()->settingsValues(), window};
}

void SettingsWriter::writeChanges()
{
    // Changes noted before start() are left for the check that start() schedules.
    if (!started)
        return;
    const Snapshot now = current();
    if (lastStored && *lastStored == now)
        return;
    write(now);
}

// Whatever the store can not write is lost, as at the close.
void SettingsWriter::write(const Snapshot &snapshot)
{
    const std::unique_ptr<QSettings> store = openSettingsStore();
    sources.findReplace->storeSettings(*store, FindReplaceGroup);
    writeWindowSettings(*store, snapshot.window);
    // sync writes the store out now rather than at its destruction.
    store->sync();
    // Recorded even if the store failed to write, so the same state is not retried until something
    // changes.
    lastStored = snapshot;
    emit written();
}

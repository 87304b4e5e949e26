#pragma once

#include "windowsettings.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QTimer>
#include <QVariant>

#include <optional>

class DebuggerPanel;
class FindReplaceDialog;
class LuaThread;
class QAction;
class QActionGroup;
class QMainWindow;
class QSplitter;
class QTreeWidget;
class RecentFilesMenu;
class ScriptDocuments;

// Where the window keeps what the settings store holds, and the signals that tell of
// its changes.
struct SettingsSources
{
    QMainWindow *window = nullptr;
    QSplitter *splitter = nullptr;
    QSplitter *splitterDebugInfo = nullptr;
    QAction *debugAction = nullptr;
    QActionGroup *styles = nullptr;
    QAction *memoryLimitAction = nullptr;
    QTreeWidget *watch = nullptr;
    DebuggerPanel *debugger = nullptr;
    ScriptDocuments *documents = nullptr;
    const RecentFilesMenu *recentFiles = nullptr;
    LuaThread *thread = nullptr;
    FindReplaceDialog *findReplace = nullptr;
};

// Keeps the settings store up to date with the window while it runs, so that a crash
// or a kill loses at most the last IntervalMilliseconds of changes: a change starts a
// single-shot timer, and when it runs out everything the store holds is compared with
// the window and, where anything differs, written and synced at once. The close
// writes everything, as it always did. GUI thread only.
class SettingsWriter : public QObject
{
    Q_OBJECT

public:
    // The changes of one interval are written together: dragging a splitter or the
    // window writes once a second, not at every step.
    static constexpr int IntervalMilliseconds = 1000;

    SettingsWriter(const SettingsSources &sources, QObject *parent);

    // Changes are written from now on, once the window has read the store: until
    // then the window is not what the store should hold. The store holds `stored`
    // (nothing when it could not be read) and the find-and-replace dialog's fields as
    // they are now, just read from it: only a difference from these is written.
    void start(const std::optional<WindowSettings> &stored);
    // Everything, whether it changed or not; the interval's pending check is dropped.
    void writeAll();

signals:
    // The store was written and synced.
    void written();

public slots:
    // Something that the store keeps may have changed: checked once the interval
    // that this change starts has passed.
    void noteChange();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // What the store would hold if written now.
    struct Snapshot
    {
        QList<QPair<QString, QVariant>> findReplace;
        WindowSettings window;
        bool operator==(const Snapshot &other) const;
    };

    void connectSources();
    Snapshot current() const;
    void writeChanges();
    void write(const Snapshot &snapshot);

    const SettingsSources sources;
    // A child, so that a test can see a check pending.
    QTimer interval{this};
    bool started = false;
    std::optional<Snapshot> lastStored;
};

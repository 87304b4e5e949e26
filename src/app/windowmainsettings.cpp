// What the window keeps between runs, and the GUI style menu.

#include "windowmain.h"

#include "debuggerpanel.h"
#include "findreplacedialog.h"
#include "guistyle.h"
#include "luathread.h"
#include "myscintilla.h"
#include "windowsettings.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QStyle>
#include <QStyleFactory>

static QList<QRect> availableScreenAreas()
{
    QList<QRect> areas;
    for (const QScreen *screen : QGuiApplication::screens())
        areas.append(screen->availableGeometry());
    return areas;
}

void WindowMain::restoreSettings(const QString &fileToOpen)
{
    const std::optional<WindowSettings> stored = restoreWindowState();
    if (stored) {
        if (fileToOpen.isEmpty() && !stored->luaFile.isEmpty())
            loadFile(stored->luaFile);
        // The stored order wins over the entry that loading the last file recorded.
        recentFiles = stored->recentFiles;
    }
    // Opened as Load opens a file, on top of the recent files.
    if (!fileToOpen.isEmpty())
        loadFile(fileToOpen);
    rebuildRecentFilesMenu();
    ui.scintilla->setModified(false);
    updateWindowTitle();
}

// Everything but the files; nothing when the store can not be read.
std::optional<WindowSettings> WindowMain::restoreWindowState()
{
    const std::unique_ptr<QSettings> store = openSettingsStore();
    const QString failure = settingsStoreFailure(*store);
    if (store->status() == QSettings::FormatError) {
        // The copy is made now, before anything can write the store, so that it holds
        // the lines the store could not parse.
        showError(failure, keepCopyOfStoreFile(*store));
    } else if (!failure.isEmpty()) {
        showError(failure);
        return std::nullopt;
    }
    findReplaceDialog->loadSettings(*store, QStringLiteral("FindReplaceDialog"));
    const WindowSettings stored = readWindowSettings(*store);
    if (stored.size)
        resize(fitOnScreen(*stored.size, availableScreenAreas()));
    if (stored.pos)
        move(*stored.pos);
    keepWindowOnScreen();
    if (!stored.splitterState.isEmpty())
        ui.splitter->restoreState(stored.splitterState);
    applyGuiStyle(stored.style);
    checkStyleInUse(styleActionGroup);
    if (stored.memoryLimit != 0)
        luaThread->SetMemoryLimit(std::size_t(stored.memoryLimit));
    debugger->restoreLayout({stored.debugInfoSizesDebugOn, stored.debugInfoSizesDebugOff, stored.watchExpressions});
    return stored;
}

void WindowMain::storeSettings()
{
    const DebuggerLayout debugLayout = debugger->layout();
    const std::unique_ptr<QSettings> store = openSettingsStore();
    findReplaceDialog->storeSettings(*store, QStringLiteral("FindReplaceDialog"));
    WindowSettings current;
    current.size = size();
    current.pos = pos();
    current.splitterState = ui.splitter->saveState();
    current.style = QApplication::style()->objectName();
    current.debugInfoSizesDebugOn = debugLayout.sizesDebugOn;
    current.debugInfoSizesDebugOff = debugLayout.sizesDebugOff;
    current.luaFile = currentFile;
    current.recentFiles = recentFiles;
    current.watchExpressions = debugLayout.watches;
    current.memoryLimit = luaThread->MemoryLimit() == MemoryBudget::DefaultLimit() ? 0 : luaThread->MemoryLimit();
    writeWindowSettings(*store, current);
}

// A position stored while another monitor was attached may lie on no screen now.
void WindowMain::keepWindowOnScreen()
{
    move(keepOnScreen(frameGeometry(), availableScreenAreas()));
}

void WindowMain::fillGuiStyleMenu()
{
    ui.menuGUI_style->clear();
    styleActionGroup->setExclusive(true);
    for (const QString &name : QStyleFactory::keys()) {
        QAction *entry = ui.menuGUI_style->addAction(name);
        entry->setCheckable(true);
        connect(entry, &QAction::triggered, this, &WindowMain::slotGuiStyle);
        styleActionGroup->addAction(entry);
    }
}

void WindowMain::slotGuiStyle()
{
    auto *entry = qobject_cast<QAction *>(sender());
    if (!entry)
        return;
    entry->setChecked(true);
    applyGuiStyle(entry->text());
}

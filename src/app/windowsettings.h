#pragma once

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QSettings;
class QWidget;

// The organisation and application names of the running program, which also name
// its settings store.
void registerApplicationNames();

// The per-user store: organisation "Kestrowe", application "Orvelle", native format.
std::unique_ptr<QSettings> openSettingsStore();

// Why the store could not be read, naming its file; empty when it could. A file with
// a malformed line is still read: every value the store could parse is used.
QString settingsStoreFailure(const QSettings &store);

// Copies the store's file, byte for byte, to the same name with ".bak" appended,
// replacing an older copy: whatever the store could not parse is lost from the file
// once the store writes it. Returns why the copy could not be made, naming the
// files; empty when it was made.
QString keepCopyOfStoreFile(const QSettings &store);

// What the window keeps between runs in the groups "WindowMain", "CurrentFile" and
// "RecentFiles". A value that is absent or unusable (wrong type, negative size) reads
// as its default.
struct WindowSettings
{
    std::optional<QSize> size;
    std::optional<QPoint> pos;
    QByteArray splitterState;
    QString style;
    QList<int> debugInfoSizesDebugOn{700, 300};
    QList<int> debugInfoSizesDebugOff{1000, 0};
    QString luaFile;
    // The files open in tabs, in their order; luaFile is the one in front.
    QStringList openFiles;
    // Oldest first; empty slots are skipped.
    QStringList recentFiles;
    // The expressions of the Watch page, in its order.
    QStringList watchExpressions;
    // Bytes the interpreter may hold; 0 for the machine's default.
    quint64 memoryLimit = 0;
};

bool operator==(const WindowSettings &a, const WindowSettings &b);

WindowSettings readWindowSettings(QSettings &store);

// Every key of the three groups; the recent-file slots after the last entry are
// written empty, and a debug-info size list is written only when it holds two sizes.
void writeWindowSettings(QSettings &store, const WindowSettings &settings);

// The top left corner for a window frame so that its title bar lies on one of the
// screens' available areas: the frame's own when it does, otherwise the corner of
// the first area.
QPoint keepOnScreen(const QRect &frame, const QList<QRect> &availableAreas);

// A stored window size no larger than the largest available area: a damaged or
// hand-edited size must not make a window of gigabytes at every start.
QSize fitOnScreen(const QSize &size, const QList<QRect> &availableAreas);

// Resizes and moves the window as stored, fitted to the screens there are now.
void placeWindow(QWidget *window, const WindowSettings &stored);

// What the store holds. A failure is shown through `showError(text, details)`: a
// store with a malformed line is still read, after a copy of its file is kept (see
// keepCopyOfStoreFile); one that can not be read gives nothing.
std::optional<WindowSettings> readStoredSettings(
    QSettings &store, const std::function<void(const QString &text, const QString &details)> &showError);

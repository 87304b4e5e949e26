/*
 * Reads and writes what the main window keeps between runs in a per-user QSettings store, and fits
 * a stored size and position to the screens attached now. openSettingsStore opens the store under
 * the same names registerApplicationNames gives the application. settingsStoreFailure turns the
 * store's status into a message, and for a format error keepCopyOfStoreFile saves the damaged file
 * before anything writes it. readWindowSettings and writeWindowSettings map WindowSettings onto
 * keys in the groups WindowMain, CurrentFile and RecentFiles, reading a missing or malformed value
 * as the field's default. keepOnScreen and fitOnScreen work on plain rectangles, so placeWindow
 * only gathers the screens' available areas and applies their results.
 */
#include "windowsettings.h"

#include "recentfiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

namespace {

const char *const OrganisationName = "Kestrowe";
const char *const ApplicationName = "Orvelle";

// How much of a window's top strip must lie on a screen for the user to grab it.
constexpr int TitleBarHeight = 30;
constexpr int GrabbableWidth = 100;

// A value that is missing, not a number or negative reads as fallback: a stored "-5" or "wide"
// gives fallback, "300" gives 300.
int readSize(const QSettings &store, const QString &key, int fallback)
{
    bool ok = false;
    const int size = store.value(key).toInt(&ok);
    return ok && size >= 0 ? size : fallback;
}

// A two-size list is kept as two keys, key + "0" and key + "1"; fallback must hold two entries,
// since both are taken by position.
QList<int> readSizePair(const QSettings &store, const QString &key, const QList<int> &fallback)
{
    return {readSize(store, key + QLatin1Char('0'), fallback.at(0)),
            readSize(store, key + QLatin1Char('1'), fallback.at(1))};
}

// A list of any other length writes neither key, so whatever the store already held under them
// stays.
void writeSizePair(QSettings &store, const QString &key, const QList<int> &sizes)
{
    if (sizes.size() != 2)
        return;
    store.setValue(key + QLatin1Char('0'), sizes.at(0));
    store.setValue(key + QLatin1Char('1'), sizes.at(1));
}

// Slots count from 0: slot 2 is the key "RecentFile2".
QString recentFileKey(int slot)
{
    return QStringLiteral("RecentFile") + QString::number(slot);
}

const QString DebugOnKey = QStringLiteral("DebugInfoWidthDebugOn");
const QString DebugOffKey = QStringLiteral("DebugInfoWidthDebugOff");

} // namespace

void registerApplicationNames()
{
    QCoreApplication::setOrganizationName(QLatin1String(OrganisationName));
    QCoreApplication::setApplicationName(QLatin1String(ApplicationName));
}

std::unique_ptr<QSettings> openSettingsStore()
{
    return std::make_unique<QSettings>(QLatin1String(OrganisationName), QLatin1String(ApplicationName));
}

QString settingsStoreFailure(const QSettings &store)
{
    // Only an AccessError makes readStoredSettings give up; a FormatError still gets a message,
    // but reading goes on with the values that were parsed.
    switch (store.status()) {
    case QSettings::NoError:
        return QString();
    case QSettings::AccessError:
        return QStringLiteral("can not read settings file %1: access denied").arg(store.fileName());
    case QSettings::FormatError:
        break;
    }
    // Reached by FormatError and by any status the switch does not name.
    return QStringLiteral("settings file %1 has a format error: only the values that could be read are used")
        .arg(store.fileName());
}

QString keepCopyOfStoreFile(const QSettings &store)
{
    // The copy lies beside the store's file: a file F is kept as F.bak.
    const QString copy = store.fileName() + QStringLiteral(".bak");
    // QFile::copy does not replace an existing file.
    if (QFile::exists(copy) && !QFile::remove(copy))
        return QStringLiteral("can not replace %1").arg(copy);
    // The copy goes through a QFile object so that its errorString can say why copying failed.
    QFile file(store.fileName());
    if (!file.copy(copy))
        return QStringLiteral("can not copy %1 to %2: %3").arg(store.fileName(), copy, file.errorString());
    return QString();
}

bool operator==(const WindowSettings &a, const WindowSettings &b)
{
    // Every field of the struct is compared, the optionals included, so an unset size differs from
    // any set one.
    return a.size == b.size && a.pos == b.pos && a.splitterState == b.splitterState && a.style == b.style
        && a.debugInfoSizesDebugOn == b.debugInfoSizesDebugOn && a.debugInfoSizesDebugOff == b.debugInfoSizesDebugOff
        && a.luaFile == b.luaFile && a.openFiles == b.openFiles && a.recentFiles == b.recentFiles && a.watchExpressions == b.watchExpressions
        && a.memoryLimit == b.memoryLimit;
}

WindowSettings readWindowSettings(QSettings &store)
{
    WindowSettings settings;
    store.beginGroup(QStringLiteral("WindowMain"));
    const QVariant size = store.value(QStringLiteral("size"));
    // A size is taken only when stored as a QSize with both sides positive; anything else leaves
    // it unset, and the window keeps the size it has.
    if (size.userType() == QMetaType::QSize && size.toSize().width() > 0 && size.toSize().height() > 0)
        settings.size = size.toSize();
    const QVariant pos = store.value(QStringLiteral("pos"));
    if (pos.userType() == QMetaType::QPoint)
        settings.pos = pos.toPoint();
    // The raw bytes of QSplitter::saveState, handed back to restoreState unchanged; empty when
    // absent, which the window skips.
    settings.splitterState = store.value(QStringLiteral("splitterSizes")).toByteArray();
    settings.style = store.value(QStringLiteral("Style")).toString();
    settings.debugInfoSizesDebugOn = readSizePair(store, DebugOnKey, settings.debugInfoSizesDebugOn);
    settings.debugInfoSizesDebugOff = readSizePair(store, DebugOffKey, settings.debugInfoSizesDebugOff);
    settings.watchExpressions = store.value(QStringLiteral("watchExpressions")).toStringList();
    // toULongLong gives 0 for a missing or non-numeric value, which is the field's meaning for the
    // default limit.
    settings.memoryLimit = store.value(QStringLiteral("memoryLimit")).toULongLong();
    store.endGroup();

    // Read after endGroup, so the group name is part of the key itself.
    settings.luaFile = store.value(QStringLiteral("CurrentFile/LuaFile")).toString();
    settings.openFiles = store.value(QStringLiteral("CurrentFile/OpenFiles")).toStringList();

    store.beginGroup(QStringLiteral("RecentFiles"));
    // Every slot up to MaxRecentFiles is read and empty ones are skipped, so gaps close up: slots
    // 0 and 2 set give a list of two.
    for (int slot = 0; slot < MaxRecentFiles; ++slot) {
        const QString path = store.value(recentFileKey(slot)).toString();
        if (!path.isEmpty())
            settings.recentFiles.append(path);
    }
    store.endGroup();
    return settings;
}

void writeWindowSettings(QSettings &store, const WindowSettings &settings)
{
    store.beginGroup(QStringLiteral("WindowMain"));
    // An unset size or position leaves the stored key as it was rather than removing it.
    if (settings.size)
        store.setValue(QStringLiteral("size"), *settings.size);
    if (settings.pos)
        store.setValue(QStringLiteral("pos"), *settings.pos);
    store.setValue(QStringLiteral("splitterSizes"), settings.splitterState);
    store.setValue(QStringLiteral("Style"), settings.style);
    writeSizePair(store, DebugOnKey, settings.debugInfoSizesDebugOn);
    writeSizePair(store, DebugOffKey, settings.debugInfoSizesDebugOff);
    store.setValue(QStringLiteral("watchExpressions"), settings.watchExpressions);
    store.setValue(QStringLiteral("memoryLimit"), settings.memoryLimit);
    store.endGroup();

    store.setValue(QStringLiteral("CurrentFile/LuaFile"), settings.luaFile);
    store.setValue(QStringLiteral("CurrentFile/OpenFiles"), settings.openFiles);

    store.beginGroup(QStringLiteral("RecentFiles"));
    // value(slot) gives an empty string past the list's end, so with 3 recent files the slots from
    // 3 on are written empty and no entry of an older, longer list survives.
    for (int slot = 0; slot < MaxRecentFiles; ++slot)
        store.setValue(recentFileKey(slot), settings.recentFiles.value(slot));
    store.endGroup();
}

QPoint keepOnScreen(const QRect &frame, const QList<QRect> &availableAreas)
{
    // The frame's top strip, 30 pixels high or the frame's whole height if that is less.
    const QRect titleBar(frame.topLeft(), QSize(frame.width(), qMin(frame.height(), TitleBarHeight)));
    const int grabbable = qMin(frame.width(), GrabbableWidth);
    for (const QRect &area : availableAreas) {
        // A frame at x -500, 800 wide, on an area from 0 to 1920 shows 300 pixels of title bar, at
        // least the 100 needed, so it stays; at x 1900 only 20 show, and unless another area holds
        // 100 it moves.
        if (area.intersected(titleBar).width() >= grabbable)
            return frame.topLeft();
    }
    // With no areas there is nothing to judge by, so the frame stays where it is.
    return availableAreas.isEmpty() ? frame.topLeft() : availableAreas.first().topLeft();
}

QSize fitOnScreen(const QSize &size, const QList<QRect> &availableAreas)
{
    // largest starts as an invalid size, and expandedTo takes width and height separately: screens
    // of 1920x1080 and 1080x1920 give 1920x1920, larger than either.
    QSize largest;
    for (const QRect &area : availableAreas)
        largest = largest.expandedTo(area.size());
    // Each side is clamped on its own: 5000x800 against 1920x1080 gives 1920x800. With no screens
    // the size stays as stored.
    return largest.isEmpty() ? size : size.boundedTo(largest);
}

void placeWindow(QWidget *window, const WindowSettings &stored)
{
    QList<QRect> areas;
    for (const QScreen *screen : QGuiApplication::screens())
        areas.append(screen->availableGeometry());
    // Resizing before moving lets keepOnScreen judge the frame at its final size.
    if (stored.size)
        window->resize(fitOnScreen(*stored.size, areas));
    if (stored.pos)
        window->move(*stored.pos);
    // A position stored while another monitor was attached may lie on no screen now.
    window->move(keepOnScreen(window->frameGeometry(), areas));
}

std::optional<WindowSettings> readStoredSettings(
    QSettings &store, const std::function<void(const QString &text, const QString &details)> &showError)
{
    // The failure text is worked out before the status is checked, so a format error's message is
    // ready to show beside the copy's outcome.
    const QString failure = settingsStoreFailure(store);
    // The copy is made now, before anything can write the store, so that it holds
    // the lines the store could not parse.
    if (store.status() == QSettings::FormatError) {
        showError(failure, keepCopyOfStoreFile(store));
    } else if (!failure.isEmpty()) {
        showError(failure, QString());
        // An unreadable store gives no settings at all, which the caller can tell apart from a
        // store whose values all read as defaults.
        return std::nullopt;
    }
    return readWindowSettings(store);
}

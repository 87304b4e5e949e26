#pragma once

#include <QAction>
#include <QList>
#include <QObject>

class QActionGroup;
class QMenu;
class QPalette;
class QString;

// The entry after the style factory's: Fusion with darkPalette, whose object name is
// the entry's text in lower case, as the factory's styles are named. The editor, the
// console and the diagrams take their colours from the palette.
extern const QString DarkStyleName;
QPalette darkPalette();

// Makes the named style the application's style (DarkStyleName in any letter case
// too); an empty name, or one the style factory cannot create, changes nothing.
void applyGuiStyle(const QString &name);

// Checks the first entry whose text names the style in use, letter case ignored: the
// factory's keys and the styles' object names are spelled differently.
void checkStyleInUse(const QActionGroup *group);

// The menu lists the style factory's styles and DarkStyleName, one checkable entry
// each in `group`; returns the entries.
QList<QAction *> addGuiStyleEntries(QMenu *menu, QActionGroup *group);
// The same, each entry triggering `slot` of `receiver`, which applies it with
// applyChosenStyle.
template <class Receiver>
void fillGuiStyleMenu(QMenu *menu, QActionGroup *group, Receiver *receiver, void (Receiver::*slot)())
{
    for (QAction *entry : addGuiStyleEntries(menu, group))
        QObject::connect(entry, &QAction::triggered, receiver, slot);
}
// The entry of the style menu that was triggered: checked, and its style applied.
void applyChosenStyle(QObject *entry);

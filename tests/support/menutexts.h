#pragma once

#include <QAction>
#include <QMenu>
#include <QStringList>

// The texts of a menu's entries, top to bottom.
inline QStringList menuTexts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *entry : menu->actions())
        texts << entry->text();
    return texts;
}

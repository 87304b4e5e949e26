#include "guistyle.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QStyleFactory>
#include <QStyle>

void applyGuiStyle(const QString &name)
{
    if (!name.isEmpty())
        QApplication::setStyle(name);
}

void checkStyleInUse(const QActionGroup *group)
{
    const QString inUse = QApplication::style()->objectName();
    for (QAction *entry : group->actions()) {
        if (entry->text().compare(inUse, Qt::CaseInsensitive) == 0) {
            entry->setChecked(true);
            return;
        }
    }
}

QList<QAction *> addGuiStyleEntries(QMenu *menu, QActionGroup *group)
{
    menu->clear();
    group->setExclusive(true);
    QList<QAction *> entries;
    for (const QString &name : QStyleFactory::keys()) {
        QAction *entry = menu->addAction(name);
        entry->setCheckable(true);
        group->addAction(entry);
        entries << entry;
    }
    return entries;
}

void applyChosenStyle(QObject *entry)
{
    auto *action = qobject_cast<QAction *>(entry);
    if (!action)
        return;
    action->setChecked(true);
    applyGuiStyle(action->text());
}

#include "guistyle.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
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

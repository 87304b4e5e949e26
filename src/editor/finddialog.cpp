#include "finddialog.h"

#include "findreplaceform.h"

#include <QEvent>

FindDialog::FindDialog(QWidget *parent)
    : FindReplaceDialog(parent)
{
    setObjectName(QStringLiteral("FindDialog"));
    form()->hideReplaceControls();
    retranslateUi();
}

void FindDialog::retranslateUi()
{
    setWindowTitle(tr("Find"));
}

void FindDialog::changeEvent(QEvent *event)
{
    FindReplaceDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

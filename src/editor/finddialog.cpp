/*
 * Find-only variant of the replace dialog: the shared form with its replace controls hidden and
 * its own title.
 */
#include "finddialog.h"

#include "findreplaceform.h"

FindDialog::FindDialog(QWidget *parent)
    : FindReplaceDialog(parent)
{
    setObjectName(QStringLiteral("FindDialog"));
    form()->hideReplaceControls();
    retranslateUi();
}

void FindDialog::retranslateUi()
{
    FindReplaceDialog::retranslateUi();
    setWindowTitle(tr("Find"));
}

#include "findreplacedialog.h"

#include "findreplaceform.h"

#include <QEvent>
#include <QGridLayout>

FindReplaceDialog::FindReplaceDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FindReplaceDialog"));
    resize(342, 140);
    gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    findReplaceForm = new FindReplaceForm(this);
    findReplaceForm->setObjectName(QStringLiteral("findReplaceForm"));
    gridLayout->addWidget(findReplaceForm, 0, 0);
    retranslateUi();
}

void FindReplaceDialog::retranslateUi()
{
    setWindowTitle(tr("Find/Replace"));
}

void FindReplaceDialog::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

void FindReplaceDialog::attachEditor(QsciScintilla *editor)
{
    findReplaceForm->attachEditor(editor);
}

void FindReplaceDialog::storeSettings(QSettings &settings, const QString &group)
{
    findReplaceForm->storeSettings(settings, group);
}

void FindReplaceDialog::loadSettings(QSettings &settings, const QString &group)
{
    findReplaceForm->loadSettings(settings, group);
}

void FindReplaceDialog::findNext()
{
    findReplaceForm->find(true);
}

void FindReplaceDialog::findPrev()
{
    findReplaceForm->find(false);
}

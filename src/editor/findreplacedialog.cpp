/*
 * Hosts a single FindReplaceForm in a grid layout and passes editor attachment, settings and find
 * calls on to it. It keeps its own guarded pointer to the editor only so that it can place itself
 * beside the text when it is first shown. Language changes rerun retranslateUi, which subclasses
 * override to set their own title.
 */
#include "findreplacedialog.h"

#include "findplacement.h"
#include "findreplaceform.h"

#include <Qsci/qsciscintilla.h>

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

void FindReplaceDialog::attachEditor(QsciScintilla *textEditor)
{
    editor = textEditor;
    findReplaceForm->attachEditor(textEditor);
}

void FindReplaceDialog::showEvent(QShowEvent *event)
{
    // Without an attached editor there is nothing to place against; placed stays false, so a later
    // show after attachEditor still places the dialog.
    if (!placed && editor != nullptr) {
        placed = true;
        findplacement::placeBesideText(*this, *editor);
    }
    QDialog::showEvent(event);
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
    // Searches down whatever the direction buttons say; findPrev always searches up.
    findReplaceForm->find(true);
}

void FindReplaceDialog::findPrev()
{
    findReplaceForm->find(false);
}

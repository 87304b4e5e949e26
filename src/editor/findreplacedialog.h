#pragma once

#include <QDialog>
#include <QPointer>

class FindReplaceForm;
class QGridLayout;
class QSettings;
class QsciScintilla;

// The non-modal find-and-replace dialog: one form, searching the attached editor.
// Closing only hides it; fields and options keep their state.
class FindReplaceDialog : public QDialog
{
    Q_OBJECT

public:
    explicit FindReplaceDialog(QWidget *parent = nullptr);

    void attachEditor(QsciScintilla *editor);
    FindReplaceForm *form() const { return findReplaceForm; }

public slots:
    virtual void storeSettings(QSettings &settings, const QString &group);
    virtual void loadSettings(QSettings &settings, const QString &group);
    void findNext();
    void findPrev();

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    virtual void retranslateUi();

private:
    QPointer<QsciScintilla> editor;
    // Placed beside the text on its first show; after that it stays where the user
    // left it.
    bool placed = false;

    QGridLayout *gridLayout = nullptr;
    FindReplaceForm *findReplaceForm = nullptr;
};

/*
 * Declares the shared form of the find and find-and-replace dialogs: a text field to find, a
 * replacement field, direction radio buttons, case, whole-word and regular-expression check boxes,
 * and find, close, replace and replace-all buttons. Its slots search and replace in the
 * QsciScintilla set through attachEditor, and its options are saved and restored under a settings
 * group that the caller names.
 */
#pragma once

#include <QList>
#include <QPair>
#include <QVariant>
#include <QWidget>

// Forward declarations suffice because the class holds only pointers to these types, so includers
// need not pull in their headers.
class QCheckBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSettings;
class QVBoxLayout;
class QsciScintilla;

// The fields, options and buttons shared by the find and the find-and-replace dialog.
// Searching and replacing go through the attached editor's own operations.
class FindReplaceForm : public QWidget
{
    Q_OBJECT

public:
    explicit FindReplaceForm(QWidget *parent = nullptr);

    void attachEditor(QsciScintilla *editor);
    // The fields and options that storeSettings writes, by their keys, in its order.
    QList<QPair<QString, QVariant>> settingsValues() const;
    // Virtual, so a derived dialog can store or load more keys under the same group.
    virtual void storeSettings(QSettings &settings, const QString &group);
    virtual void loadSettings(QSettings &settings, const QString &group);
    void hideReplaceControls();
    void setErrorText(const QString &text);
    void setInfoText(const QString &text);

signals:
    // A field or option that storeSettings writes changed.
    void settingsChanged();

public slots:
    // The flag chooses the search direction: true searches down, false searches up.
    void find(bool down);
    void find();
    void findNext();
    void findPrev();
    void replace();
    void replaceAll();
    void textToFindChanged();
    void validateRegExp(const QString &text);
    void regexpSelected(bool checked);

protected:
    void changeEvent(QEvent *event) override;

private:
    void buildWidgets();
    void retranslateUi();
    void showFeedback(const QString &text, const QString &color);
    int searchFlags() const;
    bool searchSkippingEmptyMatches(bool down);
    bool selectionIsTextToFind() const;
    bool refusesChanges();
    void replaceSelection(bool down);

    // Each layout and widget pointer below starts null.
    QGridLayout *gridLayout = nullptr;
    QVBoxLayout *verticalLayout_5 = nullptr;
    QVBoxLayout *verticalLayout_2 = nullptr;
    QGridLayout *gridLayout_3 = nullptr;
    QLabel *label = nullptr;
    QLineEdit *textToFind = nullptr;
    QLabel *replaceLabel = nullptr;
    QLineEdit *textToReplace = nullptr;
    QLabel *errorLabel = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QGroupBox *groupBox = nullptr;
    QVBoxLayout *verticalLayout_3 = nullptr;
    QRadioButton *downRadioButton = nullptr;
    QRadioButton *upRadioButton = nullptr;
    QGroupBox *groupBox_2 = nullptr;
    QVBoxLayout *verticalLayout_4 = nullptr;
    QCheckBox *caseCheckBox = nullptr;
    QCheckBox *wholeCheckBox = nullptr;
    QCheckBox *regexCheckBox = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QPushButton *findButton = nullptr;
    QPushButton *closeButton = nullptr;
    QPushButton *replaceButton = nullptr;
    QPushButton *replaceAllButton = nullptr;

    // Null until attachEditor is called; the find and replace slots work on this editor.
    QsciScintilla *editor = nullptr;
};

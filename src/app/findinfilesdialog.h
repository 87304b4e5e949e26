#pragma once

#include "filesearch.h"

#include <QDialog>

#include <functional>

class FindInFilesResults;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QTableView;

// Edit > Find in files: a text or regular expression searched in the Lua files of a
// folder and its subfolders, the matching lines listed as file:line:text. The search
// runs on a thread of its own (FileSearch); a new search or closing the dialog ends
// the one before. Non-modal; closing only hides it. GUI thread only.
class FindInFilesDialog : public QDialog
{
    Q_OBJECT

public:
    // `opener` shows the dialog for the script `currentFile` names: its folder is the
    // one searched, the working folder for a script without a file.
    FindInFilesDialog(QAction *opener, std::function<QString()> currentFile, QWidget *parent);

    const FileSearch &search() const { return files; }

signals:
    // A result was chosen (double click or Return): the file's full path and the line,
    // counted from 1.
    void openPlace(const QString &file, int line);

public slots:
    // Shown with the folder of the current script; already open, it keeps its folder.
    void showForCurrentScript();
    void find();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildWidgets();
    void openResult(const QModelIndex &index);
    void showProgress(const FileSearchProgress &sofar);
    void showFinished(const FileSearchProgress &total);
    void showError(const QString &text);

    const std::function<QString()> currentFile;
    FileSearch files;
    FindInFilesResults *results = nullptr;
    // The folder of the listed results, which the folder field may no longer name.
    QString searchedFolder;
    // Placed beside the window on its first show; after that it stays where the user
    // left it.
    bool placed = false;

    QLineEdit *patternEdit = nullptr;
    QLineEdit *folderEdit = nullptr;
    QCheckBox *regexCheckBox = nullptr;
    QCheckBox *caseCheckBox = nullptr;
    QPushButton *findButton = nullptr;
    QLabel *progressLabel = nullptr;
    QTableView *resultsView = nullptr;
};

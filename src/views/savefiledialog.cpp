/*
 * Runs a modal save dialog for one file and returns its path, or an empty string when the user
 * cancels or nothing is selected.
 */
#include "savefiledialog.h"

#include <QFileDialog>

QString runSaveFileDialog(QWidget *parent, const SaveFileRequest &request)
{
    QFileDialog dialog(parent, request.caption, QString(), request.filter);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(request.defaultSuffix);
    dialog.setViewMode(QFileDialog::Detail);
    // Clearing this option keeps overwrite confirmation on.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

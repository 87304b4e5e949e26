/*
 * Default runners that UserDialogs holds. Each builds a modal dialog from its request struct, runs
 * it with exec and turns the answer into a plain return value, empty or nullopt on cancel.
 */
#include "userdialogs.h"

#include <QAbstractButton>
#include <QInputDialog>

#include <QFileDialog>

QString runFileDialog(QWidget *parent, const FileDialogRequest &request)
{
    QFileDialog dialog(parent, request.caption, request.startPath, request.filter);
    dialog.setDefaultSuffix(request.defaultSuffix);
    dialog.setViewMode(QFileDialog::Detail);
    // Open lets only an existing file be chosen; Save allows any name, confirms an overwrite and
    // adds the default suffix.
    if (request.purpose == FileDialogRequest::Open) {
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
    }
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

QMessageBox::StandardButton runMessageBox(QWidget *parent, const MessageRequest &request)
{
    QMessageBox box(request.icon, request.title, request.text, request.buttons, parent);
    box.setInformativeText(request.details);
    if (request.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(request.defaultButton);
    // Entries for buttons the box does not show are skipped, because box.button returns null for
    // them.
    for (auto text = request.buttonTexts.cbegin(); text != request.buttonTexts.cend(); ++text) {
        if (QAbstractButton *button = box.button(text.key()))
            button->setText(text.value());
    }
    // exec returns the clicked standard button as an int.
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

std::optional<int> runNumberDialog(QWidget *parent, const NumberRequest &request)
{
    bool accepted = false;
    // The step is 1. The accepted flag, not the number, tells a cancel apart from a chosen value.
    const int number = QInputDialog::getInt(parent, request.title, request.label, request.value, request.minimum,
                                            request.maximum, 1, &accepted);
    if (!accepted)
        return std::nullopt;
    return number;
}

#pragma once

#include <QMap>
#include <QMessageBox>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

// What a command asks of its file dialog.
struct FileDialogRequest
{
    enum Purpose { Save, Open };

    QString caption;
    QString filter;
    QString defaultSuffix;
    Purpose purpose = Save;
    // A file to preselect (the dialog opens in its folder); empty for the working
    // directory.
    QString startPath;
};

// Returns the chosen file name, or an empty one when the user cancelled.
using FileChooser = std::function<QString(QWidget *parent, const FileDialogRequest &request)>;

// The modal file dialog in detail view. Save: any file name, the default suffix added
// to a name typed without one, overwrite confirmation. Open: an existing file.
QString runFileDialog(QWidget *parent, const FileDialogRequest &request);

// What a command tells or asks the user in a message box.
struct MessageRequest
{
    QMessageBox::Icon icon = QMessageBox::Critical;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    // Shown under the text when not empty.
    QString details;
    // What Enter chooses; none when NoButton.
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    // Texts that replace the standard ones of some buttons.
    QMap<QMessageBox::StandardButton, QString> buttonTexts = {};
};

// Returns the button the user chose; closing the box returns its escape button.
using MessageAsker = std::function<QMessageBox::StandardButton(QWidget *parent, const MessageRequest &request)>;

// The modal message box.
QMessageBox::StandardButton runMessageBox(QWidget *parent, const MessageRequest &request);

// What a command asks of a number dialog.
struct NumberRequest
{
    QString title;
    QString label;
    int value = 0;
    int minimum = 0;
    int maximum = 0;
};

// Returns the number chosen, or nothing when the user cancelled.
using NumberAsker = std::function<std::optional<int>(QWidget *parent, const NumberRequest &request)>;

// The modal dialog with one number field.
std::optional<int> runNumberDialog(QWidget *parent, const NumberRequest &request);

// Every modal window the application opens goes through one of these, so that tests
// answer instead of a user and never block.
struct UserDialogs
{
    FileChooser chooseFile = runFileDialog;
    MessageAsker showMessage = runMessageBox;
    NumberAsker askNumber = runNumberDialog;
};

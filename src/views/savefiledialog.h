#pragma once

#include <QString>

#include <functional>

class QWidget;

// What a save command asks of its file dialog.
struct SaveFileRequest
{
    QString caption;
    QString filter;
    QString defaultSuffix;
};

// Returns the chosen file name, or an empty one when the user cancelled. The menu
// and context-menu commands ask through one of these, so that tests can answer
// without a modal dialog.
using SaveFileChooser = std::function<QString(QWidget *parent, const SaveFileRequest &request)>;

// The modal save dialog: any file name, the default suffix added to a name typed
// without one, detail view, overwrite confirmation.
QString runSaveFileDialog(QWidget *parent, const SaveFileRequest &request);

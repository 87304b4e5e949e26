#pragma once

#include "userdialogs.h"

#include <QList>
#include <QStringList>

// Stands in for the user at every file dialog and message box: answers from queues
// the test fills (once they run dry, a cancelled dialog and the box's No or OK) and
// keeps what was asked. Must outlive the window it answers for.
class ScriptedDialogs
{
public:
    QStringList fileAnswers;
    QList<QMessageBox::StandardButton> messageAnswers;
    QList<FileDialogRequest> fileRequests;
    QList<MessageRequest> messages;

    UserDialogs dialogs()
    {
        UserDialogs answers;
        answers.chooseFile = [this](QWidget *, const FileDialogRequest &request) {
            fileRequests.append(request);
            return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
        };
        answers.showMessage = [this](QWidget *, const MessageRequest &request) {
            messages.append(request);
            if (!messageAnswers.isEmpty())
                return messageAnswers.takeFirst();
            return request.buttons.testFlag(QMessageBox::No) ? QMessageBox::No : QMessageBox::Ok;
        };
        return answers;
    }
};

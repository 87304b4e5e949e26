#pragma once

#include "userdialogs.h"

#include <QList>
#include <QStringList>

// Stands in for the user at every file dialog, message box and number dialog: answers
// from queues the test fills (once they run dry, a cancelled dialog and the box's No
// or OK) and keeps what was asked. Must outlive the window it answers for.
class ScriptedDialogs
{
public:
    QStringList fileAnswers;
    QList<QMessageBox::StandardButton> messageAnswers;
    QList<FileDialogRequest> fileRequests;
    QList<MessageRequest> messages;
    QList<std::optional<int>> numberAnswers;
    QList<NumberRequest> numberRequests;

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
        answers.askNumber = [this](QWidget *, const NumberRequest &request) -> std::optional<int> {
            numberRequests.append(request);
            return numberAnswers.isEmpty() ? std::nullopt : numberAnswers.takeFirst();
        };
        return answers;
    }
};

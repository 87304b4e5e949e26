#pragma once

#include "scriptprofile.h"

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

// The "Profile" page beside Call Stack, Variables and Watch: the whole run's figures
// above a row per function sampled (its name as the call stack names it, where it is
// defined, own %, total % and samples), the most total first, C functions included.
// A double click on a function of the script goes to the line that defines it; the
// context menu saves the folded stacks. GUI thread only.
class ProfilePage : public QWidget
{
    Q_OBJECT

public:
    enum Column { Function, Defined, Own, Total, Samples };

    explicit ProfilePage(QWidget *parent = nullptr);

    void show(const ScriptProfile &profile);
    const ScriptProfile &profile() const { return shown; }
    QTreeWidget *functions() const { return tree; }
    QString summary() const;
    // Writes the folded stacks to `path`; the failure ("path: reason") or empty.
    QString saveProfile(const QString &path) const;
    // Asks for the file name of "Save profile…"; tests put their own in place.
    std::function<QString()> askFileName;

signals:
    // A line of the script, counted from 1.
    void goToLine(int line);
    void saveFailed(const QString &message);

private slots:
    void rowActivated(QTreeWidgetItem *item);
    void showContextMenu(const QPoint &position);

private:
    QLabel *figures = nullptr;
    QTreeWidget *tree = nullptr;
    ScriptProfile shown;
};

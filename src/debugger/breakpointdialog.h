#pragma once

#include "breakpointconditions.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

// The "Breakpoint" dialog of one line: a condition, a hit count and a log message.
// Enter confirms; settings that do not pass `check` keep the dialog open with the
// error shown, so a breakpoint is never armed with them.
class BreakpointDialog : public QDialog
{
    Q_OBJECT

public:
    // `check` returns the first error of the settings, or an empty text.
    BreakpointDialog(int line, const BreakpointSettings &settings,
                     std::function<QString(const BreakpointSettings &)> check, QWidget *parent = nullptr);

    BreakpointSettings settings() const;

    void accept() override;

private:
    void showHitCount();

    const std::function<QString(const BreakpointSettings &)> check;
    QLineEdit *conditionEdit = nullptr;
    QComboBox *hitModeBox = nullptr;
    QSpinBox *hitCountBox = nullptr;
    QLineEdit *logMessageEdit = nullptr;
    QLabel *errorLabel = nullptr;
};

#include "breakpointdialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>
#include <utility>

BreakpointDialog::BreakpointDialog(int line, const BreakpointSettings &settings,
                                   std::function<QString(const BreakpointSettings &)> check, QWidget *parent)
    : QDialog(parent)
    , check(std::move(check))
{
    setWindowTitle(QStringLiteral("Breakpoint"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("line %1").arg(line), this));
    auto *form = new QFormLayout;
    conditionEdit = new QLineEdit(settings.condition, this);
    conditionEdit->setObjectName(QStringLiteral("conditionEdit"));
    conditionEdit->setPlaceholderText(QStringLiteral("a Lua expression; halt only when it is true"));
    form->addRow(QStringLiteral("Condition"), conditionEdit);
    hitModeBox = new QComboBox(this);
    hitModeBox->setObjectName(QStringLiteral("hitModeBox"));
    // In the order of BreakpointSettings::HitMode.
    hitModeBox->addItems({QStringLiteral("every hit"), QStringLiteral("halt on the n-th hit"),
                          QStringLiteral("every n-th hit")});
    hitModeBox->setCurrentIndex(settings.hitMode);
    hitCountBox = new QSpinBox(this);
    hitCountBox->setObjectName(QStringLiteral("hitCountBox"));
    hitCountBox->setRange(1, std::numeric_limits<int>::max());
    hitCountBox->setValue(settings.hitCount);
    auto *hits = new QHBoxLayout;
    hits->addWidget(hitModeBox);
    hits->addWidget(hitCountBox);
    form->addRow(QStringLiteral("Hit count"), hits);
    logMessageEdit = new QLineEdit(settings.logMessage, this);
    logMessageEdit->setObjectName(QStringLiteral("logMessageEdit"));
    logMessageEdit->setPlaceholderText(QStringLiteral("print this with {expression} parts instead of halting"));
    form->addRow(QStringLiteral("Log message"), logMessageEdit);
    layout->addLayout(form);
    errorLabel = new QLabel(this);
    errorLabel->setObjectName(QStringLiteral("errorLabel"));
    errorLabel->setStyleSheet(QStringLiteral("color: #c00000"));
    errorLabel->setWordWrap(true);
    errorLabel->hide();
    layout->addWidget(errorLabel);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &BreakpointDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &BreakpointDialog::reject);
    layout->addWidget(buttons);
    connect(hitModeBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &BreakpointDialog::showHitCount);
    showHitCount();
    conditionEdit->setFocus();
}

BreakpointSettings BreakpointDialog::settings() const
{
    BreakpointSettings result;
    result.condition = conditionEdit->text().trimmed();
    result.hitMode = BreakpointSettings::HitMode(hitModeBox->currentIndex());
    result.hitCount = hitCountBox->value();
    result.logMessage = logMessageEdit->text();
    return result;
}

void BreakpointDialog::accept()
{
    const QString error = check ? check(settings()) : QString();
    if (!error.isEmpty()) {
        errorLabel->setText(error);
        errorLabel->show();
        return;
    }
    QDialog::accept();
}

void BreakpointDialog::showHitCount()
{
    hitCountBox->setEnabled(hitModeBox->currentIndex() != BreakpointSettings::EveryHit);
}

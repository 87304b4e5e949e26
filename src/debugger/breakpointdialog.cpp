/*
 * Builds the dialog that edits one breakpoint's condition, hit mode, hit count and log message,
 * filled from the settings handed to the constructor. settings() reads the widgets back, trimming
 * the condition. On OK, accept passes those settings to the check function given at construction;
 * while it returns text the dialog stays open and shows that text in the error label, and only an
 * empty result closes it as accepted. The hit count box is enabled only while the mode uses a
 * count.
 */
#include "breakpointdialog.h"

#include "editorcolours.h"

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

namespace {

// A label whose text wraps at the width the fields give the dialog instead of
// widening it, and which the dialog is always tall enough to show whole.
QLabel *wrappedLabel(const QString &text, const char *name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    // An Ignored horizontal policy keeps the label's long text from setting the dialog's width;
    // height-for-width makes the layout give it as many rows as its wrapped text needs at the
    // width it gets.
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    label->setSizePolicy(policy);
    return label;
}

// Wide enough for its hint: a line edit asks for the room of 17 x's and its frame.
QLineEdit *fieldWithHint(const QString &text, const QString &hint, const char *name, QWidget *parent)
{
    auto *field = new QLineEdit(text, parent);
    field->setObjectName(QLatin1String(name));
    field->setPlaceholderText(hint);
    const QFontMetrics metrics = field->fontMetrics();
    // The width of the field's hint minus 17 x's is what frame and margins take: a hint of 150
    // with x 7 pixels wide gives 150 - 119 = 31, and a hint text 180 pixels wide then makes the
    // minimum 211. qMax keeps it from going negative.
    const int frame = qMax(field->sizeHint().width() - metrics.horizontalAdvance(QLatin1Char('x')) * 17, 0);
    field->setMinimumWidth(frame + metrics.horizontalAdvance(hint));
    return field;
}

} // namespace

BreakpointDialog::BreakpointDialog(int line, const BreakpointSettings &settings,
                                   std::function<QString(const BreakpointSettings &)> check, QWidget *parent)
    : QDialog(parent)
    , check(std::move(check))
{
    setWindowTitle(QStringLiteral("Breakpoint"));
    auto *layout = new QVBoxLayout(this);
    // The dialog takes the size its contents ask for, the wrapped hint and error
    // included, and grows when the error shows.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(new QLabel(QStringLiteral("line %1").arg(line), this));
    auto *form = new QFormLayout;
    conditionEdit = fieldWithHint(settings.condition, QStringLiteral("halt only when this is true"), "conditionEdit", this);
    form->addRow(QStringLiteral("Condition"), conditionEdit);
    hitModeBox = new QComboBox(this);
    hitModeBox->setObjectName(QStringLiteral("hitModeBox"));
    // In the order of BreakpointSettings::HitMode.
    hitModeBox->addItems({QStringLiteral("every hit"), QStringLiteral("halt on the n-th hit"),
                          QStringLiteral("every n-th hit")});
    // The stored HitMode is used as the item index, which holds only while the items keep the
    // enum's order.
    hitModeBox->setCurrentIndex(settings.hitMode);
    hitCountBox = new QSpinBox(this);
    hitCountBox->setObjectName(QStringLiteral("hitCountBox"));
    // The count can not go below 1; setValue clamps to the range, so a stored 0 shows as 1.
    hitCountBox->setRange(1, std::numeric_limits<int>::max());
    hitCountBox->setValue(settings.hitCount);
    auto *hits = new QHBoxLayout;
    hits->addWidget(hitModeBox);
    hits->addWidget(hitCountBox);
    form->addRow(QStringLiteral("Hit count"), hits);
    logMessageEdit = fieldWithHint(settings.logMessage, QStringLiteral("print this instead of halting"),
                                   "logMessageEdit", this);
    form->addRow(QStringLiteral("Log message"), logMessageEdit);
    layout->addLayout(form);
    layout->addWidget(wrappedLabel(
        QStringLiteral("The condition is a Lua expression, evaluated where the line is about to run; the "
                       "breakpoint halts only when it is true. A log message is printed instead of halting, "
                       "each {expression} in it replaced by its value."),
        "hintLabel", this));
    errorLabel = wrappedLabel(QString(), "errorLabel", this);
    // A lighter red on a dark palette, a darker one on a light palette, so the error stays
    // readable on both.
    errorLabel->setStyleSheet(isDarkPalette(palette()) ? QStringLiteral("color: #ff7878") : QStringLiteral("color: #c00000"));
    // Hidden until the check refuses; the fixed-size layout then grows the dialog to show it.
    errorLabel->hide();
    layout->addWidget(errorLabel);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Enter in any field presses OK and so runs the check.
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &BreakpointDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &BreakpointDialog::reject);
    layout->addWidget(buttons);
    // QOverload picks the int version of currentIndexChanged so the connection compiles where more
    // than one exists.
    connect(hitModeBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &BreakpointDialog::showHitCount);
    // Called once so the count box's state matches the mode loaded before any change.
    showHitCount();
    conditionEdit->setFocus();
}

BreakpointSettings BreakpointDialog::settings() const
{
    BreakpointSettings result;
    // Trimmed so a condition of only spaces reads as none; the log message is kept as typed,
    // spaces included.
    result.condition = conditionEdit->text().trimmed();
    result.hitMode = BreakpointSettings::HitMode(hitModeBox->currentIndex());
    result.hitCount = hitCountBox->value();
    result.logMessage = logMessageEdit->text();
    return result;
}

void BreakpointDialog::accept()
{
    // With no check function every input is accepted. A shown error stays until OK is pressed
    // again.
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
    // Every hit ignores the count, so the box is disabled but keeps its value for a later change
    // of mode.
    hitCountBox->setEnabled(hitModeBox->currentIndex() != BreakpointSettings::EveryHit);
}

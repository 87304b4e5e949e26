/*
 * Draws the profile heat as coloured full-line markers in the editor's margin numbered Margin, and
 * shows each marked line's figures as a tool tip. show keeps the lines whose share reaches
 * MinimumPercent and marks each with the marker of its level. clear, which also runs on every text
 * change, removes the marks and hides the margin. setVisible only sets the margin's width, so the
 * marks survive being hidden.
 */
#include "heatmargin.h"

#include "myscintilla.h"

#include <QColor>
#include <QHelpEvent>
#include <QToolTip>

namespace {

constexpr int MarginWidth = 12;

// From a pale orange to a deep red: the share that a level starts at.
constexpr double LevelPercent[HeatMargin::Levels] = {0.5, 5, 20, 50};
const char *const LevelColour[HeatMargin::Levels] = {"#f6d7a7", "#f0a35e", "#e0582b", "#b3120c"};

QString percentText(double percent)
{
    return QString::number(percent, 'f', 1);
}

QString groupedCount(int count)
{
    QString digits = QString::number(count);
    // Inserting from the right keeps the smaller indices valid: 1240 becomes "1 240", and 1234567
    // becomes "1 234 567".
    for (int i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(' '));
    return digits;
}

} // namespace

HeatMargin::HeatMargin(MyScintilla *editor)
    : QObject(editor)
    , editor(editor)
{
    int mask = 0;
    for (int i = 0; i < Levels; ++i) {
        markers[i] = editor->markerDefine(QsciScintilla::FullRectangle);
        editor->setMarkerBackgroundColor(QColor(QLatin1String(LevelColour[i])), markers[i]);
        editor->setMarkerForegroundColor(QColor(QLatin1String(LevelColour[i])), markers[i]);
        // Each level's marker number becomes one bit of the mask that the heat margin draws.
        mask |= 1 << markers[i];
    }
    editor->setMarginType(Margin, QsciScintilla::SymbolMargin);
    editor->setMarginMarkerMask(Margin, mask);
    // Width 0 hides the margin until a profile with marks is shown.
    editor->setMarginWidth(Margin, 0);
    // Other margins must not draw the heat.
    for (int margin = 0; margin < Margin; ++margin)
        editor->setMarginMarkerMask(margin, editor->marginMarkerMask(margin) & ~mask);
    editor->viewport()->installEventFilter(this);
    connect(editor, &QsciScintilla::textChanged, this, &HeatMargin::clear);
}

int HeatMargin::level(int line) const
{
    const auto share = shares.find(line);
    if (share == shares.end())
        return 0;
    const double percent = SharePercent(share->second.total, samples);
    int result = 0;
    for (int i = 0; i < Levels; ++i)
        if (percent >= LevelPercent[i])
            result = i + 1;
    return result;
}

void HeatMargin::show(const ScriptProfile &profile)
{
    clear();
    samples = profile.samples;
    for (const auto &[line, share] : profile.ScriptLines())
        if (SharePercent(share.total, samples) >= MinimumPercent)
            shares[line] = share;
    for (const auto &entry : shares)
        editor->markerAdd(entry.first - 1, markers[level(entry.first) - 1]);
    // Reapplied so the margin widens now that marks exist, unless it is hidden.
    setVisible(visible);
}

void HeatMargin::clear()
{
    if (shares.empty())
        return;
    for (int marker : markers)
        editor->markerDeleteAll(marker);
    shares.clear();
    samples = 0;
    editor->setMarginWidth(Margin, 0);
}

void HeatMargin::setVisible(bool on)
{
    visible = on;
    editor->setMarginWidth(Margin, visible && !shares.empty() ? MarginWidth : 0);
}

QString HeatMargin::tip(int line) const
{
    const auto share = shares.find(line);
    if (share == shares.end())
        return QString();
    return QStringLiteral("%1 % of samples (own %2 %), %3 samples")
        .arg(percentText(SharePercent(share->second.total, samples)),
             percentText(SharePercent(share->second.own, samples)), groupedCount(share->second.total));
}

int HeatMargin::marginLeft() const
{
    int left = 0;
    for (int margin = 0; margin < Margin; ++margin)
        left += editor->marginWidth(margin);
    return left;
}

bool HeatMargin::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ToolTip || !visible || shares.empty())
        return QObject::eventFilter(watched, event);
    const auto *help = static_cast<QHelpEvent *>(event);
    const int left = marginLeft();
    // The margin's left edge is the sum of the widths of the margins before it; points outside the
    // margin get the default handling.
    if (help->pos().x() < left || help->pos().x() >= left + editor->marginWidth(Margin))
        return QObject::eventFilter(watched, event);
    const long position = editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMPOINT,
                                                static_cast<unsigned long>(help->pos().x()), long(help->pos().y()));
    // The point's position gives Scintilla's 0-based line, made 1-based for tip.
    const int line = int(editor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, position)) + 1;
    const QString text = tip(line);
    if (text.isEmpty())
        return QObject::eventFilter(watched, event);
    QToolTip::showText(help->globalPos(), text, editor->viewport());
    // Returning true stops the viewport from handling the tool tip event itself.
    return true;
}

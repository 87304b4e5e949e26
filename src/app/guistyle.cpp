#include "guistyle.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QMenu>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyle>

namespace {

// Fusion, whose look holds up on dark colours, with a dark palette. The palette is
// the style's: choosing another style gives back that style's own colours.
class DarkStyle : public QProxyStyle
{
public:
    DarkStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
    {
        setObjectName(DarkStyleName.toLower());
    }

    // Choosing the style's standard palette gives the dark colours.
    QPalette standardPalette() const override { return darkPalette(); }
    // A platform theme's palette wins over a style's standard palette; the style
    // still has the last word here.
    void polish(QPalette &palette) override { palette = darkPalette(); }
    using QProxyStyle::polish;
};

} // namespace

const QString DarkStyleName = QStringLiteral("Dark");

QPalette darkPalette()
{
    const QColor window(0x35, 0x35, 0x35);
    const QColor base(0x23, 0x23, 0x23);
    const QColor text(0xe0, 0xe0, 0xe0);
    const QColor disabledText(0x80, 0x80, 0x80);
    // The constructor's brushes are, in order: window text, button, light, dark, mid, text, bright
    // text, base and window. The button colour is then set again just below.
    QPalette palette(text, window, QColor(0x4a, 0x4a, 0x4a), QColor(0x1c, 0x1c, 0x1c), QColor(0x2e, 0x2e, 0x2e),
                     text, QColor(0xff, 0xff, 0xff), base, window);
    palette.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3a));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::AlternateBase, QColor(0x2c, 0x2c, 0x2c));
    palette.setColor(QPalette::ToolTipBase, QColor(0x40, 0x40, 0x40));
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, disabledText);
    palette.setColor(QPalette::Highlight, QColor(0x2f, 0x65, 0xca));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, QColor(0x6c, 0xb6, 0xff));
    palette.setColor(QPalette::LinkVisited, QColor(0xc0, 0x90, 0xf0));
    palette.setColor(QPalette::Shadow, QColor(0x10, 0x10, 0x10));
    // Disabled text in all three text roles is the same grey as the placeholder text.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabledText);
    palette.setColor(QPalette::Disabled, QPalette::Base, window);
    palette.setColor(QPalette::Disabled, QPalette::HighlightedText, disabledText);
    return palette;
}

void applyGuiStyle(const QString &name)
{
    // The dark name is tested first and in any letter case. QApplication takes ownership of the
    // new style object.
    if (name.compare(DarkStyleName, Qt::CaseInsensitive) == 0)
        QApplication::setStyle(new DarkStyle);
    else if (!name.isEmpty())
        QApplication::setStyle(name);
}

void checkStyleInUse(const QActionGroup *group)
{
    const QString inUse = QApplication::style()->objectName();
    for (QAction *entry : group->actions()) {
        // The first matching entry is checked and the loop stops; with no match, nothing is
        // checked.
        if (entry->text().compare(inUse, Qt::CaseInsensitive) == 0) {
            entry->setChecked(true);
            return;
        }
    }
}

QList<QAction *> addGuiStyleEntries(QMenu *menu, QActionGroup *group)
{
    // Cleared first, so filling the menu again replaces its entries instead of adding to them.
    menu->clear();
    group->setExclusive(true);
    QList<QAction *> entries;
    const QStringList names = QStyleFactory::keys() << DarkStyleName;
    for (const QString &name : names) {
        QAction *entry = menu->addAction(name);
        entry->setCheckable(true);
        group->addAction(entry);
        entries << entry;
    }
    return entries;
}

void applyChosenStyle(QObject *entry)
{
    auto *action = qobject_cast<QAction *>(entry);
    if (!action)
        return;
    // Checked explicitly before the style is applied by the entry's text.
    action->setChecked(true);
    applyGuiStyle(action->text());
}

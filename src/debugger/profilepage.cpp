/*
 * Shows the per-function figures of one profile as a tree with a summary line above it, and saves
 * that profile as folded stacks from a context menu. show keeps the profile, so summary, the
 * menu's save and saveProfile all work on the last one shown. Double-clicking a row of a function
 * defined in the script emits goToLine with its first line; other rows do nothing.
 */
#include "profilepage.h"

#include "wholefile.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTreeWidget>
#include <QVBoxLayout>

ProfilePage::ProfilePage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tabProfile"));
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    figures = new QLabel(QStringLiteral("no profile yet: Debugger, Profile"), this);
    figures->setObjectName(QStringLiteral("labelProfileFigures"));
    figures->setContentsMargins(4, 2, 4, 2);
    // Wrapped, the line never holds the debug panel wider than its other pages need.
    figures->setWordWrap(true);
    tree = new QTreeWidget(this);
    tree->setObjectName(QStringLiteral("treeWidgetProfile"));
    tree->setRootIsDecorated(false);
    tree->setHeaderLabels({QStringLiteral("function"), QStringLiteral("defined"), QStringLiteral("own %"),
                           QStringLiteral("total %"), QStringLiteral("samples")});
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    tree->header()->setStretchLastSection(false);
    tree->header()->setSectionResizeMode(Function, QHeaderView::Stretch);
    // The function column takes the room left; the figure columns are as wide as their texts.
    for (int column : {Defined, Own, Total, Samples})
        tree->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    layout->addWidget(figures);
    layout->addWidget(tree);
    connect(tree, &QTreeWidget::itemDoubleClicked, this, &ProfilePage::rowActivated);
    connect(tree, &QWidget::customContextMenuRequested, this, &ProfilePage::showContextMenu);
    // askFileName opens a save dialog; an empty answer, as when the dialog is cancelled, saves
    // nothing.
    askFileName = [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Save profile"), QString(),
                                            QStringLiteral("Folded stacks (*.folded *.txt);;All files (*)"));
    };
}

void ProfilePage::show(const ScriptProfile &profile)
{
    shown = profile;
    figures->setText(summary());
    tree->clear();
    for (const ProfileFunctionRow &row : profile.FunctionRows()) {
        const ProfileFunction &function = profile.functions[row.function];
        auto *item = new QTreeWidgetItem(tree);
        item->setText(Function, function.name);
        // A C function shows "[C]"; a Lua one shows chunk:line when its definition line is above
        // 0, otherwise its chunk alone.
        item->setText(Defined, function.isC ? QStringLiteral("[C]") :
                               function.lineDefined > 0 ? function.chunk + QLatin1Char(':') + QString::number(function.lineDefined)
                                                        : function.chunk);
        // Own and total are shares of all samples with one decimal; the samples column counts
        // total samples.
        item->setText(Own, QString::number(SharePercent(row.samples.own, profile.samples), 'f', 1));
        item->setText(Total, QString::number(SharePercent(row.samples.total, profile.samples), 'f', 1));
        item->setText(Samples, QString::number(row.samples.total));
        for (int column : {Own, Total, Samples})
            item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        // The main chunk goes to the script's first line.
        const int line = function.inScript ? qMax(1, function.lineDefined) : 0;
        // Functions outside the script store 0, which rowActivated ignores.
        item->setData(Function, Qt::UserRole, line);
    }
}

QString ProfilePage::summary() const
{
    return shown.Summary();
}

QString ProfilePage::saveProfile(const QString &path) const
{
    return WholeFile::write(path, shown.FoldedText());
}

void ProfilePage::rowActivated(QTreeWidgetItem *item)
{
    const int line = item->data(Function, Qt::UserRole).toInt();
    if (line > 0)
        emit goToLine(line);
}

void ProfilePage::showContextMenu(const QPoint &position)
{
    QMenu menu(this);
    QAction *save = menu.addAction(QStringLiteral("Save profile…"));
    // Save stays disabled while the profile is empty. exec blocks until the menu closes and
    // returns null if nothing was chosen, so only picking Save goes on.
    save->setEnabled(!shown.IsEmpty());
    if (menu.exec(tree->viewport()->mapToGlobal(position)) != save)
        return;
    const QString path = askFileName();
    if (path.isEmpty())
        return;
    const QString failure = saveProfile(path);
    // A non-empty text from WholeFile::write is taken as failure and is added to the message.
    if (!failure.isEmpty())
        emit saveFailed(QStringLiteral("could not write ") + failure);
}

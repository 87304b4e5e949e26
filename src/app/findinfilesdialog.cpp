/*
 * The dialog turns its fields into a FileSearchRequest and hands it to the FileSearch member. Each
 * progressed() batch goes into the FindInFilesResults model, and the label shows the running
 * counts; finished() replaces that text with the totals. Activating a row joins its relative file
 * to the folder recorded when the search started and emits openPlace. Hiding the dialog cancels a
 * running search, and showEvent places the dialog beside its parent window on the first show only.
 */
#include "findinfilesdialog.h"

#include "findplacement.h"

#include <QAbstractListModel>
#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QTableView>

#include <utility>

// The matches of the last search, as the list shows them: file:line:text.
class FindInFilesResults : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    // A model reset rather than a row removal: the view drops every row in one step, and the file
    // count is zeroed with the rows so that filesWithMatches() starts again for each search.
    void clear()
    {
        beginResetModel();
        matches.clear();
        files = 0;
        endResetModel();
    }

    // One insertion per batch: the view lays out once for all of them.
    void append(const QVector<FileMatch> &more)
    {
        if (more.isEmpty())
            return;
        // Rows always go at the end: with 3 rows and a batch of 2, rows 3 to 4 are inserted. The
        // empty check above is needed because an empty batch would make the last row one less than
        // the first.
        beginInsertRows(QModelIndex(), matches.size(), matches.size() + more.size() - 1);
        for (const FileMatch &match : more) {
            // The walk lists a file's matches together.
            if (matches.isEmpty() || matches.constLast().file != match.file)
                ++files;
            matches.append(match);
        }
        endInsertRows();
    }

    const FileMatch &at(int row) const { return matches.at(row); }
    int filesWithMatches() const { return files; }

    // A flat list: only the invisible root has rows, and any valid parent has none.
    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : matches.size(); }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || role != Qt::DisplayRole)
            return QVariant();
        const FileMatch &match = matches.at(index.row());
        return match.file + QLatin1Char(':') + QString::number(match.line) + QLatin1Char(':') + match.text;
    }

private:
    QVector<FileMatch> matches;
    int files = 0;
};

namespace {

// Only a count of exactly 1 takes the singular: counted(1, "file", "files") gives "1 file", and 0
// gives "0 files".
QString counted(int count, const char *one, const char *many)
{
    return QString::number(count) + QLatin1Char(' ') + QLatin1String(count == 1 ? one : many);
}

} // namespace

FindInFilesDialog::FindInFilesDialog(QAction *opener, std::function<QString()> currentFile, QWidget *parent)
    : QDialog(parent)
    , currentFile(std::move(currentFile))
    , results(new FindInFilesResults(this))
{
    // The widgets must exist before the connections below, which use their pointers.
    buildWidgets();
    connect(opener, &QAction::triggered, this, &FindInFilesDialog::showForCurrentScript);
    // Only the button follows the pattern field; Return in either field still calls find() with
    // whatever the fields hold.
    connect(patternEdit, &QLineEdit::textChanged, this, [this](const QString &text) { findButton->setEnabled(!text.isEmpty()); });
    connect(patternEdit, &QLineEdit::returnPressed, this, &FindInFilesDialog::find);
    connect(folderEdit, &QLineEdit::returnPressed, this, &FindInFilesDialog::find);
    connect(findButton, &QPushButton::clicked, this, &FindInFilesDialog::find);
    connect(resultsView, &QTableView::activated, this, &FindInFilesDialog::openResult);
    // The batch goes into the model before the label changes, so the counts shown never run ahead
    // of the listed rows.
    connect(&files, &FileSearch::progressed, this, [this](const QVector<FileMatch> &matches, const FileSearchProgress &sofar) {
        results->append(matches);
        showProgress(sofar);
    });
    connect(&files, &FileSearch::finished, this, &FindInFilesDialog::showFinished);
}

void FindInFilesDialog::buildWidgets()
{
    setObjectName(QStringLiteral("FindInFilesDialog"));
    setWindowTitle(QStringLiteral("Find in files"));
    resize(560, 420);
    patternEdit = new QLineEdit(this);
    patternEdit->setObjectName(QStringLiteral("patternEdit"));
    folderEdit = new QLineEdit(this);
    folderEdit->setObjectName(QStringLiteral("folderEdit"));
    regexCheckBox = new QCheckBox(QStringLiteral("Regular e&xpression"), this);
    regexCheckBox->setObjectName(QStringLiteral("regexCheckBox"));
    caseCheckBox = new QCheckBox(QStringLiteral("Match &case"), this);
    caseCheckBox->setObjectName(QStringLiteral("caseCheckBox"));
    findButton = new QPushButton(QStringLiteral("&Find"), this);
    findButton->setObjectName(QStringLiteral("findButton"));
    // Stays disabled until a pattern is typed, because the pattern's textChanged handler is what
    // enables it.
    findButton->setEnabled(false);
    // Return in the results opens a place; it must not press a button of the dialog.
    findButton->setAutoDefault(false);
    progressLabel = new QLabel(this);
    progressLabel->setObjectName(QStringLiteral("progressLabel"));
    // A table of one column rather than a list: rows of one height cost it nothing
    // per row when more arrive, where a list lays out all of them again.
    resultsView = new QTableView(this);
    resultsView->setObjectName(QStringLiteral("resultsView"));
    resultsView->setModel(results);
    resultsView->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    resultsView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    resultsView->setSelectionBehavior(QAbstractItemView::SelectRows);
    resultsView->setSelectionMode(QAbstractItemView::SingleSelection);
    resultsView->setShowGrid(false);
    resultsView->setWordWrap(false);
    resultsView->horizontalHeader()->hide();
    resultsView->horizontalHeader()->setStretchLastSection(true);
    resultsView->verticalHeader()->hide();
    resultsView->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Every row gets the same fixed height, the font's height plus 2 pixels, which is what keeps
    // appends cheap for the table.
    resultsView->verticalHeader()->setDefaultSectionSize(resultsView->fontMetrics().height() + 2);

    auto *patternLabel = new QLabel(QStringLiteral("Find &what:"), this);
    patternLabel->setBuddy(patternEdit);
    auto *folderLabel = new QLabel(QStringLiteral("F&older:"), this);
    folderLabel->setBuddy(folderEdit);
    auto *options = new QHBoxLayout;
    options->addWidget(regexCheckBox);
    options->addWidget(caseCheckBox);
    options->addStretch();
    auto *grid = new QGridLayout(this);
    grid->addWidget(patternLabel, 0, 0);
    grid->addWidget(patternEdit, 0, 1);
    grid->addWidget(findButton, 0, 2);
    grid->addWidget(folderLabel, 1, 0);
    grid->addWidget(folderEdit, 1, 1, 1, 2);
    grid->addLayout(options, 2, 1, 1, 2);
    grid->addWidget(progressLabel, 3, 0, 1, 3);
    grid->addWidget(resultsView, 4, 0, 1, 3);
    grid->setRowStretch(4, 1);
}

void FindInFilesDialog::showForCurrentScript()
{
    // The folder is refilled only when the dialog is hidden; while it is open, a folder the user
    // typed is kept.
    if (!isVisible()) {
        const QString file = currentFile();
        // A script without a file falls back to the working folder; otherwise the script file's
        // own folder is used.
        const QString folder = file.isEmpty() ? QDir::currentPath() : QFileInfo(file).absolutePath();
        folderEdit->setText(QDir::toNativeSeparators(folder));
    }
    show();
    raise();
    activateWindow();
    patternEdit->setFocus();
    patternEdit->selectAll();
}

void FindInFilesDialog::find()
{
    FileSearchRequest request;
    // Trimmed and converted to "/" separators, so a pasted native path with spaces around it still
    // names the folder.
    request.folder = QDir::fromNativeSeparators(folderEdit->text().trimmed());
    request.pattern = patternEdit->text();
    request.regularExpression = regexCheckBox->isChecked();
    request.matchCase = caseCheckBox->isChecked();
    // Cleared before start(), so a rejected request leaves an empty list and only the error in the
    // label.
    results->clear();
    const QString problem = files.start(request);
    if (!problem.isEmpty()) {
        showError(problem);
        return;
    }
    // Set only after a successful start, and made absolute against the current working folder now,
    // so openResult keeps resolving the listed rows even after the folder field is edited.
    searchedFolder = QFileInfo(request.folder).absoluteFilePath();
    progressLabel->setText(QStringLiteral("Searching..."));
}

void FindInFilesDialog::showEvent(QShowEvent *event)
{
    // Beside the window where the screen has room: the places it opens stay in view.
    if (!placed && parentWidget() != nullptr) {
        // Set before moving, so every later show keeps wherever the user left the dialog; a dialog
        // without a parent is never placed.
        placed = true;
        const QWidget *window = parentWidget()->window();
        // The parent window's client area in global coordinates, passed beside its frame geometry.
        const QRect inside(window->mapToGlobal(QPoint(0, 0)), window->size());
        move(findplacement::besideText(size(), window->frameGeometry(), inside, QRect(),
                                       window->screen()->availableGeometry()));
    }
    QDialog::showEvent(event);
}

void FindInFilesDialog::hideEvent(QHideEvent *event)
{
    // Only a running search is cancelled; the prefix keeps its last counts visible, as in
    // "Stopped: Searching: 12 files, 3 matches".
    if (files.isSearching()) {
        files.cancel();
        progressLabel->setText(QStringLiteral("Stopped: ") + progressLabel->text());
    }
    QDialog::hideEvent(event);
}

void FindInFilesDialog::openResult(const QModelIndex &index)
{
    if (!index.isValid())
        return;
    const FileMatch &match = results->at(index.row());
    // The match's file is relative with "/" separators, so joining it to the recorded folder gives
    // the full path.
    emit openPlace(QDir(searchedFolder).absoluteFilePath(match.file), match.line);
}

void FindInFilesDialog::showProgress(const FileSearchProgress &sofar)
{
    // A batch handled when the search no longer counts as running leaves the label alone, so the
    // totals or the "Stopped" text are not replaced.
    if (files.isSearching())
        progressLabel->setText(QStringLiteral("Searching: %1, %2")
                                   .arg(counted(sofar.filesSearched, "file", "files"),
                                        counted(sofar.matches, "match", "matches")));
}

void FindInFilesDialog::showFinished(const FileSearchProgress &total)
{
    // The count of files with matches comes from the model, because FileSearchProgress has no such
    // count; for example "5 matches in 2 files (40 files searched)".
    QString text = QStringLiteral("%1 in %2 (%3 searched)")
                       .arg(counted(total.matches, "match", "matches"),
                            counted(results->filesWithMatches(), "file", "files"),
                            counted(total.filesSearched, "file", "files"));
    if (total.filesSkipped > 0)
        text += QStringLiteral("; %1 over 10 MB or unreadable left out").arg(counted(total.filesSkipped, "file", "files"));
    progressLabel->setText(text);
}

void FindInFilesDialog::showError(const QString &text)
{
    // Escaped so that a message holding "<" or "&" shows as typed inside the rich-text span that
    // colours it red.
    progressLabel->setText(QStringLiteral("<span style=\" font-weight:600; color:#ff0000;\">%1</span>")
                               .arg(text.toHtmlEscaped()));
}

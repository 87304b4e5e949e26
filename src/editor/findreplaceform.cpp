#include "findreplaceform.h"

#include "findplacement.h"

#include <Qsci/qsciscintilla.h>

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegExp>
#include <QSettings>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

struct Span
{
    long start = 0;
    long end = 0;

    bool isEmpty() const { return end <= start; }
};

// Read from the editor's own selection rather than the widget's selection flag, which
// follows the selection only once the editor has reported its change.
Span selectionSpan(const QsciScintilla *editor)
{
    return {editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART),
            editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND)};
}

// Replace All walks the document once, starting at the match selected when it begins.
// The search wraps around and a replacement may contain the search text, so the walk
// must recognise the ground it has already covered instead of waiting for the search
// to run dry.
class SinglePass
{
public:
    explicit SinglePass(bool down) : down(down) {}

    // False once the search has come back round to where the pass began. The search
    // goes on from the side of the last visited match (or its replacement) that faces
    // the direction of the pass; a match behind that side means it went round. A match
    // right at it is new ground: an empty replacement leaves the next match there.
    bool mayVisit(Span match)
    {
        if (!started)
            return true;
        const bool wentRound = down ? match.start < previousFront : match.start >= previousFront;
        if (wentRound) {
            if (wrapped)
                return false;
            wrapped = true;
        }
        return !(wrapped && (down ? match.end > origin.start : match.start < origin.end));
    }

    // Records a visited match, which now spans `after` (a replacement changes its end).
    void visited(Span before, Span after)
    {
        if (!started) {
            started = true;
            origin = after;
        } else if (before.start < origin.start) {
            const long growth = after.end - before.end;
            origin.start += growth;
            origin.end += growth;
        }
        previousFront = down ? after.end : after.start;
    }

private:
    const bool down;
    bool started = false;
    bool wrapped = false;
    Span origin;
    long previousFront = 0;
};

// The text in the editor's encoding, as the document holds it.
QByteArray documentBytes(const QsciScintilla *editor, const QString &text)
{
    return editor->isUtf8() ? text.toUtf8() : text.toLatin1();
}

// The editor's bare target search, set up with the form's text and options. It
// neither selects nor scrolls, which over thousands of matches would cost seconds.
class TargetSearch
{
public:
    TargetSearch(QsciScintilla *editor, const QByteArray &expression, int flags)
        : editor(editor)
        , expression(expression)
        , length(editor->length())
    {
        editor->SendScintilla(QsciScintillaBase::SCI_SETSEARCHFLAGS, flags);
    }

    // Like findFirst with wrapping: on to the end of the text in the direction of the
    // search, then the whole text once from the other end.
    Span from(long position, bool down) const
    {
        const Span match = inTarget(position, down ? length : 0);
        return match.start >= 0 ? match : inTarget(down ? 0 : length, down ? length : 0);
    }

    // An expression such as x* matches the empty string at every position; such a
    // match would select nothing and leave the next search where it started. This
    // steps over them, at most once round the document, to the first match with text;
    // `position` ends where the search that found it began.
    Span withTextFrom(long &position, bool down) const
    {
        for (long step = 0; step <= length; ++step) {
            const Span match = from(position, down);
            if (match.start < 0 || !match.isEmpty())
                return match;
            if (down)
                position = match.start < length ? editor->SendScintilla(QsciScintillaBase::SCI_POSITIONAFTER, match.start) : 0;
            else
                position = match.start > 0 ? editor->SendScintilla(QsciScintillaBase::SCI_POSITIONBEFORE, match.start) : length;
        }
        return {-1, -1};
    }

private:
    Span inTarget(long start, long end) const
    {
        editor->SendScintilla(QsciScintillaBase::SCI_SETTARGETSTART, start);
        editor->SendScintilla(QsciScintillaBase::SCI_SETTARGETEND, end);
        const long found = editor->SendScintilla(QsciScintillaBase::SCI_SEARCHINTARGET,
                                                 uintptr_t(expression.size()), expression.constData());
        if (found < 0)
            return {-1, -1};
        return {found, editor->SendScintilla(QsciScintillaBase::SCI_GETTARGETEND)};
    }

    QsciScintilla *const editor;
    const QByteArray expression;
    const long length;
};

// The matches with text that Replace All visits, in its order: the selection, then
// on from it in the direction of the search, once round the document.
std::vector<Span> matchesOfOnePass(const TargetSearch &search, Span origin, bool down)
{
    std::vector<Span> matches;
    SinglePass pass(down);
    for (Span match = origin; !match.isEmpty() && pass.mayVisit(match);) {
        matches.push_back(match);
        pass.visited(match, match);
        long from = down ? match.end : match.start;
        match = search.withTextFrom(from, down);
    }
    return matches;
}

// Replaces the spans (in order, none overlapping) by `replacement`, as one change of
// the text from the first span's start to the last one's end.
void replaceEach(QsciScintilla *editor, const std::vector<Span> &spans, const QByteArray &replacement)
{
    const long first = spans.front().start;
    const long last = spans.back().end;
    const auto *text = reinterpret_cast<const char *>(editor->SendScintilla(QsciScintillaBase::SCI_GETCHARACTERPOINTER));
    QByteArray replaced;
    replaced.reserve(int(last - first) + int(spans.size()) * replacement.size());
    long kept = first;
    for (const Span &span : spans) {
        replaced.append(text + kept, int(span.start - kept));
        replaced.append(replacement);
        kept = span.end;
    }
    editor->SendScintilla(QsciScintillaBase::SCI_SETTARGETSTART, first);
    editor->SendScintilla(QsciScintillaBase::SCI_SETTARGETEND, last);
    editor->SendScintilla(QsciScintillaBase::SCI_REPLACETARGET, uintptr_t(replaced.size()), replaced.constData());
}

// Where `span`, one of the replaced spans, lies once all of them are replaced.
Span spanAfterReplacing(Span span, const std::vector<Span> &replaced, long replacementLength)
{
    long shift = 0;
    for (const Span &other : replaced) {
        if (other.start < span.start)
            shift += replacementLength - (other.end - other.start);
    }
    return {span.start + shift, span.start + shift + replacementLength};
}

} // namespace

FindReplaceForm::FindReplaceForm(QWidget *parent)
    : QWidget(parent)
{
    buildWidgets();
    retranslateUi();

    connect(textToFind, &QLineEdit::textChanged, this, &FindReplaceForm::textToFindChanged);
    connect(textToFind, &QLineEdit::textChanged, this, &FindReplaceForm::validateRegExp);
    connect(regexCheckBox, &QCheckBox::toggled, this, &FindReplaceForm::regexpSelected);
    connect(findButton, &QPushButton::clicked, this, qOverload<>(&FindReplaceForm::find));
    if (parentWidget())
        connect(closeButton, &QPushButton::clicked, parentWidget(), &QWidget::close);
    connect(replaceButton, &QPushButton::clicked, this, &FindReplaceForm::replace);
    connect(replaceAllButton, &QPushButton::clicked, this, &FindReplaceForm::replaceAll);
    for (QLineEdit *field : {textToFind, textToReplace})
        connect(field, &QLineEdit::textChanged, this, &FindReplaceForm::settingsChanged);
    for (QAbstractButton *option : std::initializer_list<QAbstractButton *>{
             downRadioButton, upRadioButton, caseCheckBox, wholeCheckBox, regexCheckBox})
        connect(option, &QAbstractButton::toggled, this, &FindReplaceForm::settingsChanged);
}

void FindReplaceForm::buildWidgets()
{
    setObjectName(QStringLiteral("FindReplaceForm"));
    resize(483, 288);

    gridLayout = new QGridLayout(this);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    verticalLayout_5 = new QVBoxLayout();
    verticalLayout_5->setObjectName(QStringLiteral("verticalLayout_5"));
    verticalLayout_2 = new QVBoxLayout();
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    gridLayout_3 = new QGridLayout();
    gridLayout_3->setObjectName(QStringLiteral("gridLayout_3"));

    label = new QLabel(this);
    label->setObjectName(QStringLiteral("label"));
    gridLayout_3->addWidget(label, 0, 0);
    textToFind = new QLineEdit(this);
    textToFind->setObjectName(QStringLiteral("textToFind"));
    gridLayout_3->addWidget(textToFind, 0, 1);
    replaceLabel = new QLabel(this);
    replaceLabel->setObjectName(QStringLiteral("replaceLabel"));
    gridLayout_3->addWidget(replaceLabel, 1, 0);
    textToReplace = new QLineEdit(this);
    textToReplace->setObjectName(QStringLiteral("textToReplace"));
    gridLayout_3->addWidget(textToReplace, 1, 1);
    verticalLayout_2->addLayout(gridLayout_3);
    verticalLayout_5->addLayout(verticalLayout_2);

    errorLabel = new QLabel(this);
    errorLabel->setObjectName(QStringLiteral("errorLabel"));
    errorLabel->setTextFormat(Qt::RichText);
    verticalLayout_5->addWidget(errorLabel);

    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    groupBox = new QGroupBox(this);
    groupBox->setObjectName(QStringLiteral("groupBox"));
    verticalLayout_3 = new QVBoxLayout(groupBox);
    verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
    downRadioButton = new QRadioButton(groupBox);
    downRadioButton->setObjectName(QStringLiteral("downRadioButton"));
    downRadioButton->setChecked(true);
    verticalLayout_3->addWidget(downRadioButton);
    upRadioButton = new QRadioButton(groupBox);
    upRadioButton->setObjectName(QStringLiteral("upRadioButton"));
    verticalLayout_3->addWidget(upRadioButton);
    horizontalLayout->addWidget(groupBox);

    groupBox_2 = new QGroupBox(this);
    groupBox_2->setObjectName(QStringLiteral("groupBox_2"));
    verticalLayout_4 = new QVBoxLayout(groupBox_2);
    verticalLayout_4->setObjectName(QStringLiteral("verticalLayout_4"));
    caseCheckBox = new QCheckBox(groupBox_2);
    caseCheckBox->setObjectName(QStringLiteral("caseCheckBox"));
    verticalLayout_4->addWidget(caseCheckBox);
    wholeCheckBox = new QCheckBox(groupBox_2);
    wholeCheckBox->setObjectName(QStringLiteral("wholeCheckBox"));
    verticalLayout_4->addWidget(wholeCheckBox);
    regexCheckBox = new QCheckBox(groupBox_2);
    regexCheckBox->setObjectName(QStringLiteral("regexCheckBox"));
    verticalLayout_4->addWidget(regexCheckBox);
    horizontalLayout->addWidget(groupBox_2);
    verticalLayout_5->addLayout(horizontalLayout);
    gridLayout->addLayout(verticalLayout_5, 0, 0);

    verticalLayout = new QVBoxLayout();
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setContentsMargins(10, -1, -1, -1);
    findButton = new QPushButton(this);
    findButton->setObjectName(QStringLiteral("findButton"));
    findButton->setEnabled(false);
    verticalLayout->addWidget(findButton);
    closeButton = new QPushButton(this);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    verticalLayout->addWidget(closeButton);
    replaceButton = new QPushButton(this);
    replaceButton->setObjectName(QStringLiteral("replaceButton"));
    replaceButton->setEnabled(false);
    verticalLayout->addWidget(replaceButton);
    replaceAllButton = new QPushButton(this);
    replaceAllButton->setObjectName(QStringLiteral("replaceAllButton"));
    replaceAllButton->setEnabled(false);
    verticalLayout->addWidget(replaceAllButton);
    verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    gridLayout->addLayout(verticalLayout, 0, 1);

    label->setBuddy(textToFind);
    replaceLabel->setBuddy(textToReplace);

    setTabOrder(textToFind, textToReplace);
    setTabOrder(textToReplace, downRadioButton);
    setTabOrder(downRadioButton, upRadioButton);
    setTabOrder(upRadioButton, caseCheckBox);
    setTabOrder(caseCheckBox, wholeCheckBox);
    setTabOrder(wholeCheckBox, regexCheckBox);
    setTabOrder(regexCheckBox, findButton);
    setTabOrder(findButton, closeButton);
}

void FindReplaceForm::retranslateUi()
{
    setWindowTitle(tr("Form"));
    label->setText(tr("&Find:"));
    replaceLabel->setText(tr("R&eplace with:"));
    groupBox->setTitle(tr("D&irection"));
    downRadioButton->setText(tr("&Down"));
    upRadioButton->setText(tr("&Up"));
    groupBox_2->setTitle(tr("&Options"));
    caseCheckBox->setText(tr("&Case sensitive"));
    wholeCheckBox->setText(tr("&Whole words only"));
    regexCheckBox->setToolTip(tr(
        "<html><head/><body>"
        "<p>whether the text to search should be interpreted as a regular expression.</p>"
        "<p><br/></p>"
        "<p>You may want to take a look at the syntax of regular expressions:</p>"
        "<p><a href=\"https://doc.qt.io/qt-5/qregexp.html#introduction\">"
        "https://doc.qt.io/qt-5/qregexp.html#introduction</a></p>"
        "</body></html>"));
    regexCheckBox->setText(tr("R&egular Expression"));
    findButton->setText(tr("&Find"));
    closeButton->setText(tr("&Close"));
    replaceButton->setText(tr("&Replace"));
    replaceAllButton->setText(tr("Replace &All"));
}

void FindReplaceForm::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

void FindReplaceForm::attachEditor(QsciScintilla *newEditor)
{
    editor = newEditor;
    connect(editor, &QsciScintilla::copyAvailable, replaceButton, &QWidget::setEnabled);
    connect(editor, &QsciScintilla::copyAvailable, replaceAllButton, &QWidget::setEnabled);
}

void FindReplaceForm::hideReplaceControls()
{
    replaceLabel->hide();
    textToReplace->hide();
    replaceButton->hide();
    replaceAllButton->hide();
}

void FindReplaceForm::setErrorText(const QString &text)
{
    showFeedback(text, QStringLiteral("#ff0000"));
}

void FindReplaceForm::setInfoText(const QString &text)
{
    showFeedback(text, QStringLiteral("green"));
}

void FindReplaceForm::showFeedback(const QString &text, const QString &color)
{
    if (text.isEmpty()) {
        errorLabel->clear();
        return;
    }
    errorLabel->setText(QStringLiteral("<span style=\" font-weight:600; color:%1;\">%2</span>")
                            .arg(color, text.toHtmlEscaped()));
}

void FindReplaceForm::textToFindChanged()
{
    findButton->setEnabled(!textToFind->text().isEmpty());
}

// Only advice: the editor searches with its own expression engine, so an expression
// this check rejects is still handed to the search.
void FindReplaceForm::validateRegExp(const QString &text)
{
    if (!regexCheckBox->isChecked() || text.isEmpty()) {
        errorLabel->clear();
        return;
    }
    const QRegExp expression(text, caseCheckBox->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive);
    setErrorText(expression.isValid() ? QString() : expression.errorString());
}

void FindReplaceForm::regexpSelected(bool checked)
{
    validateRegExp(checked ? textToFind->text() : QString());
}

void FindReplaceForm::find()
{
    find(downRadioButton->isChecked());
}

void FindReplaceForm::findNext()
{
    find(true);
}

void FindReplaceForm::findPrev()
{
    find(false);
}

void FindReplaceForm::find(bool down)
{
    if (!editor)
        return;
    const bool found = searchSkippingEmptyMatches(down);
    setErrorText(found ? QString() : tr("no match found"));
    // The dialog is a window of its own over the editor; a match under it is no help.
    if (found && window() != editor->window() && window()->isVisible())
        findplacement::uncoverSelection(*editor, *window());
}

int FindReplaceForm::searchFlags() const
{
    int flags = 0;
    if (regexCheckBox->isChecked())
        flags |= QsciScintillaBase::SCFIND_REGEXP;
    if (caseCheckBox->isChecked())
        flags |= QsciScintillaBase::SCFIND_MATCHCASE;
    if (wholeCheckBox->isChecked())
        flags |= QsciScintillaBase::SCFIND_WHOLEWORD;
    return flags;
}

// A backward search starts before the selection so that it does not find the selected
// match again, however the selection differs from the search text. The target search
// finds the match with text; findFirst runs once, from the same place, to select it.
bool FindReplaceForm::searchSkippingEmptyMatches(bool down)
{
    const long anchor = editor->SendScintilla(QsciScintillaBase::SCI_GETANCHOR);
    const long caret = editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    long from = down ? caret : qMin(anchor, caret);
    const TargetSearch search(editor, documentBytes(editor, textToFind->text()), searchFlags());
    const Span match = search.withTextFrom(from, down);
    if (match.start >= 0) {
        int line = 0;
        int index = 0;
        editor->lineIndexFromPosition(int(from), &line, &index);
        if (editor->findFirst(textToFind->text(), regexCheckBox->isChecked(), caseCheckBox->isChecked(),
                              wholeCheckBox->isChecked(), true, down, line, index, true, false)
            && !selectionSpan(editor).isEmpty())
            return true;
    }
    editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, anchor, caret);
    return false;
}

bool FindReplaceForm::selectionIsTextToFind() const
{
    const Span selection = selectionSpan(editor);
    return !selection.isEmpty() && editor->text(int(selection.start), int(selection.end)) == textToFind->text();
}

// The replacement stays selected, with the caret on the side the search goes on from,
// so the next search never finds the search text inside the replacement.
void FindReplaceForm::replaceSelection(bool down)
{
    const long start = selectionSpan(editor).start;
    editor->replaceSelectedText(textToReplace->text());
    const long end = editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
    if (down)
        editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, start, end);
    else
        editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, end, start);
}

// The window makes the editor read-only while a script runs or is halted. The editor
// then drops a replacement without a word, so the form says why nothing changes rather
// than count replacements that never happened.
bool FindReplaceForm::refusesChanges()
{
    if (!editor->isReadOnly())
        return false;
    setErrorText(tr("The script can not be changed while it runs."));
    return true;
}

void FindReplaceForm::replace()
{
    if (!editor || refusesChanges())
        return;
    const bool down = downRadioButton->isChecked();
    if (selectionIsTextToFind())
        replaceSelection(down);
    find(down);
}

// The pass visits the matches in the text as it is before anything is replaced, and
// all replacements are made as one edit of the text: one undo step, and one change
// for everything that follows the editor's text, however many matches there are.
void FindReplaceForm::replaceAll()
{
    if (!editor || refusesChanges())
        return;
    const bool down = downRadioButton->isChecked();
    const TargetSearch search(editor, documentBytes(editor, textToFind->text()), searchFlags());
    std::vector<Span> replaced;
    for (const Span &match : matchesOfOnePass(search, selectionSpan(editor), down)) {
        if (editor->text(int(match.start), int(match.end)) == textToFind->text())
            replaced.push_back(match);
    }
    if (!replaced.empty()) {
        const Span last = replaced.back();
        std::sort(replaced.begin(), replaced.end(), [](Span a, Span b) { return a.start < b.start; });
        const QByteArray replacement = documentBytes(editor, textToReplace->text());
        editor->beginUndoAction();
        replaceEach(editor, replaced, replacement);
        editor->endUndoAction();
        // The last replacement stays selected, as if each had been made by Replace.
        const Span now = spanAfterReplacing(last, replaced, replacement.size());
        editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, down ? now.start : now.end, down ? now.end : now.start);
        editor->SendScintilla(QsciScintillaBase::SCI_SCROLLCARET);
    }
    setInfoText(tr("Replaced %1 occurrence(s)").arg(replaced.size()));
}

QList<QPair<QString, QVariant>> FindReplaceForm::settingsValues() const
{
    return {{QStringLiteral("textToFind"), textToFind->text()},
            {QStringLiteral("textToReplace"), textToReplace->text()},
            {QStringLiteral("downRadio"), downRadioButton->isChecked()},
            {QStringLiteral("upRadio"), upRadioButton->isChecked()},
            {QStringLiteral("caseCheck"), caseCheckBox->isChecked()},
            {QStringLiteral("wholeCheck"), wholeCheckBox->isChecked()},
            {QStringLiteral("regexpCheck"), regexCheckBox->isChecked()}};
}

void FindReplaceForm::storeSettings(QSettings &settings, const QString &group)
{
    settings.beginGroup(group);
    for (const auto &value : settingsValues())
        settings.setValue(value.first, value.second);
    settings.endGroup();
}

void FindReplaceForm::loadSettings(QSettings &settings, const QString &group)
{
    settings.beginGroup(group);
    textToFind->setText(settings.value(QStringLiteral("textToFind"), QString()).toString());
    textToReplace->setText(settings.value(QStringLiteral("textToReplace"), QString()).toString());
    downRadioButton->setChecked(settings.value(QStringLiteral("downRadio"), true).toBool());
    upRadioButton->setChecked(settings.value(QStringLiteral("upRadio"), false).toBool());
    caseCheckBox->setChecked(settings.value(QStringLiteral("caseCheck"), false).toBool());
    wholeCheckBox->setChecked(settings.value(QStringLiteral("wholeCheck"), false).toBool());
    regexCheckBox->setChecked(settings.value(QStringLiteral("regexpCheck"), false).toBool());
    settings.endGroup();
}

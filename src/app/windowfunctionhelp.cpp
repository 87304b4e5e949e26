/*
 * Builds the function help window: a toolbar with home, backward and forward over a text browser
 * that shows the script library's reference. The browser looks pages up in the document folders,
 * but serves the standard library's page from LibraryReference instead of a file. The browser's
 * history signals enable and disable the backward and forward buttons, and showPage is how other
 * code opens a given entry.
 */
#include "windowfunctionhelp.h"

#include "libraryreference.h"
#include "searchfolders.h"

#include <QAction>
#include <QIcon>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Follows the reference's files, and serves the page of the standard library, which
// is made rather than read.
class ReferenceBrowser final : public QTextBrowser
{
public:
    using QTextBrowser::QTextBrowser;

    QVariant loadResource(int type, const QUrl &name) override
    {
        // Only an HTML request whose path is exactly the standard library page is served here;
        // anchors are not part of the path, so links into that page still match.
        if (type == QTextDocument::HtmlResource && name.path() == QLatin1String(LibraryReference::StandardLibraryPage))
            return LibraryReference::standardLibraryHtml();
        // Every other resource, images included, is looked up in the search paths as usual.
        return QTextBrowser::loadResource(type, name);
    }
};

} // namespace

WindowFunctionHelp::WindowFunctionHelp(QWidget *parent, const QStringList &documentFolders)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("WindowFunctionHelp"));
    setWindowTitle(tr("Function help"));
    resize(556, 439);
    setWindowIcon(QIcon(QStringLiteral("icons:Orvelle.png")));

    verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    // The browser subclass above is what makes the standard library page reachable through links
    // and showPage.
    textBrowser = new ReferenceBrowser(this);
    textBrowser->setObjectName(QStringLiteral("textBrowser"));
    verticalLayout->addWidget(textBrowser);

    toolBar = new QToolBar(this);
    actionHome = toolBar->addAction(iconFromSearchPath(QStringLiteral("home.png")), tr("home"));
    actionBackward = toolBar->addAction(iconFromSearchPath(QStringLiteral("backward.png")), tr("backward"));
    actionForward = toolBar->addAction(iconFromSearchPath(QStringLiteral("forward.png")), tr("forward"));
    // Both start disabled because there is no history yet; the browser's signals enable them once
    // there is.
    actionBackward->setEnabled(false);
    actionForward->setEnabled(false);
    // Inserted at index 0, the toolbar sits above the browser that was added first.
    verticalLayout->insertWidget(0, toolBar);

    connect(actionHome, &QAction::triggered, textBrowser, &QTextBrowser::home);
    connect(actionBackward, &QAction::triggered, textBrowser, &QTextBrowser::backward);
    connect(actionForward, &QAction::triggered, textBrowser, &QTextBrowser::forward);
    connect(textBrowser, &QTextBrowser::backwardAvailable, this, &WindowFunctionHelp::backwardAvailable);
    connect(textBrowser, &QTextBrowser::forwardAvailable, this, &WindowFunctionHelp::forwardAvailable);

    // Web addresses in the pages open in the desktop's browser; the reference's own
    // pages are followed here.
    textBrowser->setOpenExternalLinks(true);
    // An empty list falls back to the "doc" search folders, which are read once, here.
    textBrowser->setSearchPaths(documentFolders.isEmpty() ? searchFolders(QStringLiteral("doc")) : documentFolders);
    // The start page is set after the search paths, because its relative name is resolved against
    // them.
    textBrowser->setSource(QUrl(QLatin1String(StartPage)));
    textBrowser->setReadOnly(true);
}

void WindowFunctionHelp::backwardAvailable(bool available)
{
    actionBackward->setEnabled(available);
}

void WindowFunctionHelp::forwardAvailable(bool available)
{
    actionForward->setEnabled(available);
}

void WindowFunctionHelp::showPage(const QString &page)
{
    // A relative name with a "#anchor" resolves against the search paths like any link and scrolls
    // to that anchor.
    textBrowser->setSource(QUrl(page));
}

#pragma once

#include <QStringList>
#include <QWidget>

class QAction;
class QTextBrowser;
class QToolBar;
class QVBoxLayout;

// A small browser for the script library's reference. The start page "func_doc.html"
// and every relative link are looked up in the document folders, first match wins.
class WindowFunctionHelp : public QWidget
{
    Q_OBJECT

public:
    // The main window passes no folders: the "doc" search folders as of construction.
    explicit WindowFunctionHelp(QWidget *parent = nullptr, const QStringList &documentFolders = {});

    static constexpr const char *StartPage = "func_doc.html";

    // A page of the document folders, with an optional "#anchor".
    void showPage(const QString &page);

    QTextBrowser *browser() const { return textBrowser; }
    QAction *homeAction() const { return actionHome; }
    QAction *backwardAction() const { return actionBackward; }
    QAction *forwardAction() const { return actionForward; }

public slots:
    void backwardAvailable(bool available);
    void forwardAvailable(bool available);

private:
    QVBoxLayout *verticalLayout = nullptr;
    QToolBar *toolBar = nullptr;
    QTextBrowser *textBrowser = nullptr;
    QAction *actionHome = nullptr;
    QAction *actionBackward = nullptr;
    QAction *actionForward = nullptr;
};

/*
 * Tests the function-help and About windows and the menu actions that show them. The help window
 * loads func_doc.html from the first folder in its list that has the file, and its default list
 * starts with the working directory; its back, forward and home actions follow the browser's
 * history. Each page is written as a small HTML file in a temporary folder, and the tests tell
 * pages apart by the browser's document title. Closing the main window must leave no window that
 * keeps the application running.
 */
#include "windowabout.h"
#include "windowfunctionhelp.h"
#include "windowmain.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextEdit>

namespace {

// The title goes into both the title element and the heading; mkpath first creates any missing
// folders on the way.
void writePage(const QString &folder, const QString &name, const QString &title, const QString &body = {})
{
    QDir().mkpath(folder);
    QFile file(folder + QLatin1Char('/') + name);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("<html><head><title>%1</title></head><body><h1>%1</h1>%2</body></html>")
                   .arg(title, body).toUtf8());
}

// The document title comes from the page's title element, and is empty when no page loaded.
QString shownTitle(const WindowFunctionHelp &help)
{
    return help.browser()->documentTitle();
}

// The main window's help and About windows have no parent, so they are found among the top-level
// widgets by object name.
QWidget *topLevel(const QString &objectName)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == objectName)
            return widget;
    }
    return nullptr;
}

// Follows the first link of the page as a reader does, from the keyboard.
void followFirstLink(WindowFunctionHelp &help)
{
    // Tab moves focus to the page's first link and Return follows it.
    help.browser()->setFocus();
    QTest::keyClick(help.browser(), Qt::Key_Tab);
    QTest::keyClick(help.browser(), Qt::Key_Return);
}

} // namespace

class TestWindowHelp : public QObject
{
    Q_OBJECT

private slots:
    void startPageComesFromTheFirstFolderThatHasIt_data()
    {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QString>("expected");
        QTest::newRow("first folder") << QStringList{"a", "b"} << "Reference a";
        // The missing folder does not exist, so the search goes on to b and finds the page there.
        QTest::newRow("missing folder skipped") << QStringList{"missing", "b", "c"} << "Reference b";
        // The empty folder exists but lacks the page; c comes before b in the list, so c's page is
        // shown.
        QTest::newRow("folder without the page skipped") << QStringList{"empty", "c", "b"} << "Reference c";
        // With no page anywhere the browser shows nothing and its title is empty.
        QTest::newRow("page nowhere") << QStringList{"missing", "empty"} << "";
    }

    void startPageComesFromTheFirstFolderThatHasIt()
    {
        QFETCH(QStringList, folders);
        QFETCH(QString, expected);
        QTemporaryDir root;
        for (const char *name : {"a", "b", "c"})
            writePage(root.filePath(QString::fromLatin1(name)), QStringLiteral("func_doc.html"),
                      QStringLiteral("Reference ") + QString::fromLatin1(name));
        QDir().mkpath(root.filePath(QStringLiteral("empty")));
        // Row folders are bare names, made absolute under the temporary root.
        for (QString &folder : folders)
            folder = root.filePath(folder);

        WindowFunctionHelp help(nullptr, folders);
        QCOMPARE(shownTitle(help), expected);
        QVERIFY(help.browser()->isReadOnly());
    }

    void defaultFoldersStartWithTheWorkingDirectory()
    {
        QTemporaryDir root;
        writePage(root.filePath(QStringLiteral("doc")), QStringLiteral("func_doc.html"), QStringLiteral("Local reference"));
        // The working directory is changed only while the window is built and is restored at once;
        // the page is checked afterwards, so it must already have been loaded at construction.
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(root.path()));
        WindowFunctionHelp help;
        QDir::setCurrent(previous);

        QCOMPARE(shownTitle(help), QStringLiteral("Local reference"));
        // The relative folder comes first, then its absolute form, then two system folders;
        // canonicalPath resolves links in the temporary path.
        QCOMPARE(help.browser()->searchPaths(),
                 QStringList({"doc", QDir(root.path()).canonicalPath() + "/doc", "/usr/share/Orvelle/doc",
                              "/usr/local/share/Orvelle/doc"}));
    }

    void historyActionsFollowTheBrowser()
    {
        QTemporaryDir root;
        const QString first = root.filePath(QStringLiteral("first"));
        const QString second = root.filePath(QStringLiteral("second"));
        writePage(first, QStringLiteral("func_doc.html"), QStringLiteral("Home"),
                  QStringLiteral("<p><a href=\"module.html\">module</a></p>"));
        // The linked page lives only in a later folder: links are looked up like the start page.
        writePage(second, QStringLiteral("module.html"), QStringLiteral("Module"));

        WindowFunctionHelp help(nullptr, {first, second});
        help.show();
        // With only the start page, Home is enabled while Back and Forward are not.
        QVERIFY(help.homeAction()->isEnabled());
        QVERIFY(!help.backwardAction()->isEnabled());
        QVERIFY(!help.forwardAction()->isEnabled());

        followFirstLink(help);
        QCOMPARE(shownTitle(help), QStringLiteral("Module"));
        QVERIFY(help.backwardAction()->isEnabled());
        QVERIFY(!help.forwardAction()->isEnabled());

        help.backwardAction()->trigger();
        QCOMPARE(shownTitle(help), QStringLiteral("Home"));
        QVERIFY(!help.backwardAction()->isEnabled());
        QVERIFY(help.forwardAction()->isEnabled());

        help.forwardAction()->trigger();
        QCOMPARE(shownTitle(help), QStringLiteral("Module"));
        QVERIFY(!help.forwardAction()->isEnabled());

        help.homeAction()->trigger();
        QCOMPARE(shownTitle(help), QStringLiteral("Home"));
        // Going home adds a new history entry, so Back stays enabled afterwards.
        QVERIFY(help.backwardAction()->isEnabled());

        // Hiding and showing again keeps the current page and its history.
        help.hide();
        help.show();
        QCOMPARE(shownTitle(help), QStringLiteral("Home"));
        QVERIFY(help.backwardAction()->isEnabled());
    }

    void aboutShowsVersionAndBuildDate()
    {
        WindowAbout about;
        QCOMPARE(about.windowTitle(), QStringLiteral("About ..."));
        QVERIFY(about.text()->isReadOnly());
        const QString text = about.text()->toPlainText();
        QVERIFY(text.startsWith(QStringLiteral("Orvelle")));
        // The word boundary keeps a longer version such as 1.1.10 from matching.
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("version:\\s+1\\.1\\.1\\b"))), qPrintable(text));
        // The build date has the form of a three-letter month, a one- or two-digit day and a
        // four-digit year.
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("build date:\\s+[A-Z][a-z]{2} \\d{1,2} \\d{4}"))),
                 qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("QCustomPlot from")));
        QVERIFY(text.contains(QStringLiteral("QScintilla from")));
    }

    void menuActionsShowTheWindows()
    {
        WindowMain window;
        window.show();
        QWidget *help = topLevel(QStringLiteral("WindowFunctionHelp"));
        QWidget *about = topLevel(QStringLiteral("WindowAbout"));
        QVERIFY(help && about);
        // Both windows exist as soon as the main window does, but stay hidden until their actions
        // run.
        QVERIFY(!help->isVisible() && !about->isVisible());
        QCOMPARE(help->parentWidget(), nullptr);

        window.form().actionFunction_help->trigger();
        QVERIFY(help->isVisible());
        window.form().actionAbout->trigger();
        QVERIFY(about->isVisible());
        // A closed help window is not destroyed: the action shows the same window again.
        help->close();
        window.form().actionFunction_help->trigger();
        QVERIFY(help->isVisible());
    }

    // The program ends when its last window closes; help or About left open would
    // keep it running, with no main window to come back to.
    void closingTheWindowClosesHelpAndAbout()
    {
        WindowMain window;
        window.show();
        window.form().actionFunction_help->trigger();
        window.form().actionAbout->trigger();
        QVERIFY(window.close());
        // What the application counts before it quits: visible windows of their own.
        QStringList keepingAlive;
        // Only visible, parentless windows with WA_QuitOnClose set are counted, and the list must
        // be empty.
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible() && widget->parentWidget() == nullptr
                && widget->testAttribute(Qt::WA_QuitOnClose))
                keepingAlive << widget->objectName();
        }
        QCOMPARE(keepingAlive, QStringList());
    }
};

QTEST_MAIN(TestWindowHelp)
#include "tst_windowhelp.moc"

#include "breakpointmargin.h"
#include "debuggerpanel.h"
#include "editorsetup.h"
#include "luathread.h"
#include "lualexer.h"
#include "myscintilla.h"
#include "resultviews.h"
#include "signalcounter.h"
#include "timescale.h"

#include <QAction>
#include <QBoxLayout>
#include <QFont>
#include <QHeaderView>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {

// The panel on widgets of its own, as a window would give it them, and the script
// thread it reads.
struct Panel
{
    Panel()
        : thread(nullptr, nullptr, nullptr, nullptr)
    {
        const EditorMarkers markers = configureEditor(editor, &lexer, QFont());
        debugAction->setCheckable(true);
        auto *splitter = new QSplitter(&window);
        (new QHBoxLayout(&window))->addWidget(splitter);
        debugTabs = new QTabWidget(splitter);
        watchPage = new QWidget;
        auto *watch = new QTreeWidget(watchPage);
        (new QVBoxLayout(watchPage))->addWidget(watch);
        debugTabs->addTab(variables, QStringLiteral("Variables"));
        debugTabs->addTab(callStack, QStringLiteral("Call Stack"));
        debugTabs->addTab(watchPage, QStringLiteral("Watch"));
        auto *pages = new QTabWidget(splitter);
        auto *tablePage = new QWidget;
        auto *diagramPage = new QWidget;
        pages->addTab(tablePage, QStringLiteral("Table"));
        pages->addTab(diagramPage, QStringLiteral("Diagram"));
        panel = new DebuggerPanel({editor, debugAction, splitter, debugTabs, variables, callStack, watchPage, watch,
                                   pages, tablePage, diagramPage, new QStatusBar(&window)},
                                  &thread, &views, markers, [this] { return editor->text().toUtf8(); });
        QObject::connect(&thread, &LuaThread::LuaHalted, panel, [this] { panel->showHalt(); });
        watchTree = watch;
    }

    // A check that failed while the script is halted must not leave it waiting.
    ~Panel()
    {
        thread.RequestStop();
        thread.WaitForRunEnd();
    }

    LuaLexer lexer;
    QWidget window;
    MyScintilla *editor = new MyScintilla(&window);
    QAction *debugAction = new QAction(&window);
    QTreeWidget *variables = new QTreeWidget;
    QTableWidget *callStack = new QTableWidget;
    QTreeWidget *watchTree = nullptr;
    QTabWidget *debugTabs = nullptr;
    QWidget *watchPage = nullptr;
    ResultViews views;
    LuaThread thread;
    DebuggerPanel *panel = nullptr;
};

QStringList rows(const QTableWidget *table)
{
    QStringList texts;
    for (int row = 0; row < table->rowCount(); ++row)
        texts << table->item(row, 0)->text() + QLatin1Char(':') + table->item(row, 1)->text();
    return texts;
}

QStringList childTexts(const QTreeWidgetItem *item)
{
    QStringList texts;
    for (int i = 0; i < item->childCount(); ++i)
        texts << item->child(i)->text(0) + QLatin1Char('=') + item->child(i)->text(1);
    texts.sort();
    return texts;
}

} // namespace

// The halted script as the pages show it, with no window around them.
class TestDebuggerPanel : public QObject
{
    Q_OBJECT

private slots:
    void haltFillsThePagesOfTheSelectedFrame()
    {
        Panel panel;
        panel.editor->setText(QStringLiteral("local function f(n)\n"
                                             "  local m = n + 1\n"
                                             "  return m\n"
                                             "end\n"
                                             "local r = f(1)\n"
                                             "print(r)\n"));
        panel.panel->restoreLayout({{800, 200}, {1000, 0}, {QStringLiteral("n * 10")}});
        panel.panel->breakpoints().toggle(2);
        panel.debugAction->setChecked(true);
        panel.panel->switchDebugMode();
        QCOMPARE(panel.debugAction->text(), QStringLiteral("Debug On"));
        const SignalCounter halted(&panel.thread, &LuaThread::LuaHalted);
        panel.panel->breakpoints().syncToScriptThread();
        panel.thread.ExecuteCode(panel.editor->text().toUtf8());
        QTRY_COMPARE_WITH_TIMEOUT(halted.count(), 1, TryTimeoutMs());

        QCOMPARE(rows(panel.callStack), QStringList({"f:3", "main chunk:5"}));
        QCOMPARE(panel.variables->topLevelItem(0)->text(0), QStringLiteral("local"));
        QCOMPARE(childTexts(panel.variables->topLevelItem(0)), QStringList({"m=2", "n=1"}));
        QCOMPARE(panel.watchTree->topLevelItem(0)->text(1), QStringLiteral("10"));

        // The caller's frame: its locals and the watch evaluated there.
        panel.callStack->selectRow(1);
        QTreeWidgetItem *callerLocals = panel.variables->topLevelItem(0);
        QCOMPARE(callerLocals->childCount(), 1);
        QCOMPARE(callerLocals->child(0)->text(0), QStringLiteral("f"));
        QCOMPARE(callerLocals->child(0)->text(2), QStringLiteral("function"));
        QVERIFY(panel.watchTree->topLevelItem(0)->text(2).isEmpty()); // n is nil there: an error

        panel.thread.Continue();
        QVERIFY(panel.thread.WaitForRunEnd(ScaledMs(5000)));
    }

    // The value column takes the width the view has beside the name and the type, on
    // both pages that show values, and follows the view as it grows.
    void valueColumnTakesTheFreeWidth()
    {
        Panel panel;
        for (QTreeWidget *tree : {panel.variables, panel.watchTree}) {
            panel.window.resize(900, 400);
            panel.window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&panel.window));
            panel.debugTabs->setCurrentWidget(tree == panel.variables ? static_cast<QWidget *>(tree) : panel.watchPage);
            QHeaderView *header = tree->header();
            const auto freeWidth = [&] {
                return tree->viewport()->width() - header->sectionSize(0) - header->sectionSize(2);
            };
            QTRY_COMPARE(header->sectionSize(1), freeWidth());
            const int valueWidth = header->sectionSize(1);
            const int typeWidth = header->sectionSize(2);
            panel.window.resize(1300, 400);
            QTRY_COMPARE(header->sectionSize(1), freeWidth());
            QVERIFY2(header->sectionSize(1) >= valueWidth + 100,
                     qPrintable(QStringLiteral("%1 -> %2").arg(valueWidth).arg(header->sectionSize(1))));
            QCOMPARE(header->sectionSize(2), typeWidth);
        }
    }
};

QTEST_MAIN(TestDebuggerPanel)
#include "tst_debuggerpanel.moc"

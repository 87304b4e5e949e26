#include "abortflag.h"
#include "editorfont.h"
#include "gfxview.h"
#include "gfxviewpixmap.h"
#include "luathread.h"
#include "myscintilla.h"
#include "qconsolewidget.h"
#include "signalcounter.h"
#include "timescale.h"
#include "windowmain.h"

#include <Qsci/qscilexerlua.h>

#include <QElapsedTimer>
#include <QMap>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QtTest>

class TestWindowMain : public QObject
{
    Q_OBJECT

private:
    static void typeCommand(QConsoleWidget *console, const QString &line)
    {
        QTest::keyClicks(console, line);
        QTest::keyClick(console, Qt::Key_Return);
    }

    static QStringList tabTitles(const QTabWidget *tabs)
    {
        QStringList titles;
        for (int i = 0; i < tabs->count(); ++i)
            titles << tabs->tabText(i);
        return titles;
    }

private slots:
    void initialState()
    {
        WindowMain window;
        window.show();
        QCOMPARE(window.size(), QSize(637, 612));
        QCOMPARE(window.windowTitle(), QStringLiteral("Orvelle"));
        QCOMPARE(window.objectName(), QStringLiteral("WindowMain"));
        const WindowMainForm &ui = window.form();
        QCOMPARE(tabTitles(ui.tabWidget), QStringList({"Lua Source Code", "Table", "Diagram",
                                                        "Graphic", "Vector Graphic"}));
        QCOMPARE(ui.tabWidget->currentIndex(), 0);
        QCOMPARE(tabTitles(ui.tabWidgetDebugInfo), QStringList({"Variables", "Call Stack", "Watch", "Profile"}));
        QCOMPARE(ui.tabWidgetDiagrams->count(), 0);
        QCOMPARE(ui.tabWidgetDiagrams->currentIndex(), -1);
        QTRY_COMPARE(ui.splitterDebugInfo->sizes().value(1), 0);
        QVERIFY(ui.splitterDebugInfo->sizes().value(0) > 0);
        QCOMPARE(ui.console->toPlainText(), QStringLiteral("Lua>"));
        QCOMPARE(ui.console->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(ui.console->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(ui.treeWidgetVariables->headerItem()->text(2), QStringLiteral("type"));
        QCOMPARE(ui.tableWidgetCallStack->horizontalHeaderItem(1)->text(), QStringLiteral("line"));
    }

    void typingAfterStartGoesIntoTheEditor()
    {
        WindowMain window;
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const WindowMainForm &ui = window.form();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(ui.scintilla));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("x = 1"));
        QCOMPARE(ui.scintilla->text(), QStringLiteral("x = 1"));
    }

    // Connect-by-name and every lookup by name take the first object of a name: two
    // objects of the window that share one would leave a handler or a test on the
    // wrong one. The dialogs and other windows it owns keep names of their own.
    void namedObjectsAreUnique()
    {
        WindowMain window;
        QMap<QString, const QObject *> named;
        QList<const QObject *> pending{&window};
        while (!pending.isEmpty()) {
            const QObject *object = pending.takeFirst();
            for (const QObject *child : object->children()) {
                const auto *widget = qobject_cast<const QWidget *>(child);
                if (widget != nullptr && widget->isWindow())
                    continue;
                pending.append(child);
                const QString name = child->objectName();
                // The toolkit's own parts (a tab bar's ScrollLeftButton, qt_scrollarea_viewport)
                // are named apart from ours, which begin with a small letter.
                if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) || !name.at(0).isLower())
                    continue;
                QVERIFY2(!named.contains(name), qPrintable(name + QStringLiteral(" is used twice")));
                named.insert(name, child);
            }
        }
        // The walk reached the form's actions and the debugger's own.
        QVERIFY(named.contains(QStringLiteral("actionRun")));
        QVERIFY(named.contains(QStringLiteral("actionPlotWatch")));
    }

    // Widget fonts come back resolved against the application font, so they are
    // compared by their description: family, size, style hint and fixed pitch.
    void editorAndConsoleShareTheChosenFont()
    {
        WindowMain window;
        const QString chosen = chooseEditorFont(11).toString();
        const WindowMainForm &ui = window.form();
        QCOMPARE(ui.console->font().toString(), chosen);
        QCOMPARE(ui.scintilla->font().toString(), chosen);
        QsciLexer *lexer = ui.scintilla->lexer();
        QVERIFY(qobject_cast<QsciLexerLua *>(lexer) != nullptr);
        QCOMPARE(lexer->defaultFont().toString(), chosen);
        for (int style : {int(QsciLexerLua::Default), int(QsciLexerLua::Comment), int(QsciLexerLua::Keyword),
                          int(QsciLexerLua::BasicFunctions)})
            QCOMPARE(lexer->font(style).toString(), chosen);
    }

    void consoleRunsLinesInOneState()
    {
        WindowMain window;
        window.show();
        QConsoleWidget *console = window.form().console;
        const QStringList commands = {"x = 5", "print(x)", "print(("};
        for (int i = 0; i < commands.size(); ++i) {
            typeCommand(console, commands[i]);
            // The next command is typed only once this run's prompt is shown.
            QTRY_COMPARE_WITH_TIMEOUT(console->toPlainText().count(QStringLiteral("Lua>")), i + 2, TryTimeoutMs());
        }
        const QStringList lines = console->toPlainText().split(QLatin1Char('\n'));
        QCOMPARE(lines.mid(0, 4).join(QLatin1Char('|')), QStringLiteral("Lua>x = 5|Lua>print(x)|5|Lua>print(("));
        QVERIFY2(lines.value(4).startsWith(QStringLiteral("ERROR: ")), qPrintable(lines.value(4)));
        QCOMPARE(lines.value(5), QStringLiteral("Lua>"));
    }

    void runExecutesTheEditorTextOnce()
    {
        WindowMain window;
        // The native sleep keeps the first run going while Run is pressed again.
        window.form().scintilla->setText(
            QStringLiteral("runs = (runs or 0) + 1\nos.execute('sleep 0.5')\nprint('hi', runs)"));
        const SignalCounter started(window.scriptThread(), &LuaThread::LuaStarted);
        const SignalCounter stopped(window.scriptThread(), &LuaThread::LuaStopped);
        QMetaObject::invokeMethod(&window, "on_actionRun_triggered");
        QMetaObject::invokeMethod(&window, "on_actionRun_triggered");
        QTRY_COMPARE_WITH_TIMEOUT(stopped.count(), 1, TryTimeoutMs());
        QTest::qWait(100);
        QCOMPARE(started.count(), 1);
        QTRY_COMPARE(window.form().console->toPlainText(), QStringLiteral("Lua>\nhi\t1\nLua>"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Orvelle   (modified)"));
    }

    // Text typed on the prompt but not sent is not shown as if the run had run it;
    // Up brings it back afterwards.
    void runSetsAsideUnsentConsoleText()
    {
        WindowMain window;
        window.show();
        QConsoleWidget *console = window.form().console;
        QTest::keyClicks(console, QStringLiteral("half typed"));
        window.form().scintilla->setText(QStringLiteral("print('hi')"));
        const SignalCounter stopped(window.scriptThread(), &LuaThread::LuaStopped);
        window.form().actionRun->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(stopped.count(), 1, TryTimeoutMs());
        QTRY_COMPARE(console->toPlainText(), QStringLiteral("Lua>\nhi\nLua>"));
        console->setFocus();
        QTest::keyClick(console, Qt::Key_Up);
        QCOMPARE(console->toPlainText(), QStringLiteral("Lua>\nhi\nLua>half typed"));
    }

    // Dragged as small as it goes, the console still shows its prompt line.
    void consoleKeepsItsPromptWhenMadeSmall()
    {
        WindowMain window;
        window.resize(800, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QConsoleWidget *console = window.form().console;
        QSplitter *splitter = window.form().splitter;
        splitter->setSizes({2000, 0});
        QTRY_VERIFY(console->height() >= console->fontMetrics().lineSpacing());
        QTRY_VERIFY(console->viewport()->rect().contains(console->cursorRect()));
    }

    // os.exit ends the run, not the window: the console says so and the state stays
    // for the console. Each row: the script, whether it runs from the editor or as a
    // console line, and the console's last lines.
    void osExitEndsTheRunNotTheWindow_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("fromConsole");
        QTest::addColumn<QString>("ending");
        QTest::newRow("editor, after table requests")
            << "kept = 1 tab.set_size(2, 2) os.exit(0)" << false << "script called os.exit(0)\nLua>";
        QTest::newRow("editor, after pixel requests")
            << "kept = 1 gfx.set_size(10, 10) gfx.draw_pnt(1, 1) os.exit(3)" << false
            << "script called os.exit(3)\nLua>";
        QTest::newRow("editor, caught by pcall")
            << "kept = 1 pcall(os.exit, true) print('after')" << false << "script called os.exit(true)\nLua>";
        QTest::newRow("editor, in a coroutine")
            << "kept = 1 coroutine.wrap(function() os.exit() end)() print('after')" << false
            << "script called os.exit()\nLua>";
        QTest::newRow("console line") << "kept = 1 os.exit(false)" << true << "script called os.exit(false)\nLua>";
    }

    void osExitEndsTheRunNotTheWindow()
    {
        QFETCH(QString, script);
        QFETCH(bool, fromConsole);
        QFETCH(QString, ending);
        WindowMain window;
        window.show();
        QConsoleWidget *console = window.form().console;
        const SignalCounter stopped(window.scriptThread(), &LuaThread::LuaStopped);
        if (fromConsole) {
            typeCommand(console, script);
        } else {
            window.form().scintilla->setText(script);
            window.form().actionRun->trigger();
        }
        QTRY_COMPARE_WITH_TIMEOUT(stopped.count(), 1, TryTimeoutMs());
        QTRY_VERIFY2(console->toPlainText().endsWith(ending), qPrintable(console->toPlainText()));
        QVERIFY(!console->toPlainText().contains(QStringLiteral("after")));
        QVERIFY(!console->toPlainText().contains(QStringLiteral("ERROR")));
        QVERIFY(window.isVisible());
        QVERIFY(!window.scriptThread()->IsScriptActive());
        typeCommand(console, QStringLiteral("kept"));
        QTRY_VERIFY_WITH_TIMEOUT(console->toPlainText().endsWith(QStringLiteral("Lua>kept\n1\nLua>")), TryTimeoutMs());
    }

    void runHandsBreakpointMarkersToTheThread_data()
    {
        QTest::addColumn<QList<int>>("breakpointLines");
        QTest::addColumn<QList<int>>("haltedLines");
        QTest::addColumn<QList<int>>("expected");

        // Editor lines count from 0, the thread's list from 1; the text has five lines.
        QTest::newRow("first and last line") << QList<int>{0, 4} << QList<int>{} << QList<int>{1, 5};
        QTest::newRow("middle line only") << QList<int>{2} << QList<int>{} << QList<int>{3};
        QTest::newRow("halted-line marker is no breakpoint") << QList<int>{1} << QList<int>{3}
                                                            << QList<int>{2};
        QTest::newRow("no markers clear older breakpoints") << QList<int>{} << QList<int>{2}
                                                           << QList<int>{};
    }

    void runHandsBreakpointMarkersToTheThread()
    {
        QFETCH(QList<int>, breakpointLines);
        QFETCH(QList<int>, haltedLines);
        QFETCH(QList<int>, expected);

        // A new editor hands out marker 0 to breakpoints and 1 to the halted line.
        const int breakpointMarker = 0;
        const int currentLineMarker = 1;
        WindowMain window;
        MyScintilla *editor = window.form().scintilla;
        editor->setText(QStringLiteral("a = 1\nb = 2\nc = 3\nd = 4\ne = 5"));
        for (int line : breakpointLines)
            editor->markerAdd(line, breakpointMarker);
        for (int line : haltedLines)
            editor->markerAdd(line, currentLineMarker);
        LuaThread *thread = window.scriptThread();
        thread->AddBreakpoint(4);

        QMetaObject::invokeMethod(&window, "on_actionRun_triggered");
        QVERIFY(thread->WaitForRunEnd(ScaledMs(5000)));
        for (int line = 0; line <= editor->lines() + 1; ++line)
            QVERIFY2(thread->IsBreakpoint(line) == expected.contains(line), qPrintable(QString::number(line)));
    }

    void stopRequestsAbort()
    {
        WindowMain window;
        ClearAbortRequest();
        QMetaObject::invokeMethod(&window, "on_actionStop_triggered");
        QVERIFY(IsAbortRequested());
        ClearAbortRequest();
    }

    // A script stuck in a native call ignores the stop request: closing gives up
    // waiting after five seconds, but the thread object must outlive the thread.
    void closingOutlivesAScriptThatIgnoresStop()
    {
        auto *window = new WindowMain;
        window->show();
        LuaThread *thread = window->scriptThread();
        const SignalCounter started(thread, &LuaThread::LuaStarted);
        window->form().scintilla->setText(QStringLiteral("os.execute('sleep 7')\nprint('after')"));
        window->form().scintilla->setModified(false);
        QMetaObject::invokeMethod(window, "on_actionRun_triggered");
        QTRY_COMPARE_WITH_TIMEOUT(started.count(), 1, TryTimeoutMs());

        QElapsedTimer timer;
        timer.start();
        QVERIFY(window->close());
        QVERIFY(timer.elapsed() >= WindowMain::CloseWaitMilliseconds - 100);
        QVERIFY(thread->isRunning());
        delete window;
        QVERIFY(timer.elapsed() >= 6000);
    }
};

QTEST_MAIN(TestWindowMain)
#include "tst_windowmain.moc"

#pragma once

#include "qconsolestreambuf.h"
#include "windowmainform.h"

#include <QColor>
#include <QFont>
#include <QGraphicsScene>
#include <QList>
#include <QMainWindow>
#include <QSet>
#include <QStringList>

#include <memory>
#include <streambuf>

class LuaThread;
class QActionGroup;
class QTreeWidgetItem;

enum class RunState { Idle, Running, Halted };

// The main window: wires the editor, the views, the console and the script thread
// together. Everything here runs on the GUI thread.
class WindowMain : public QMainWindow
{
    Q_OBJECT

public:
    // How long closing waits for a running script before it goes on regardless.
    static constexpr int CloseWaitMilliseconds = 5000;

    explicit WindowMain(QWidget *parent = nullptr);
    ~WindowMain() override;

    void updateWindowTitle();
    void setRunState(RunState state);

    const WindowMainForm &form() const { return ui; }
    LuaThread *scriptThread() const { return luaThread.get(); }

public slots:
    void LuaStarted();
    void LuaStopped();
    void LuaHalted();
    void LuaContinued();
    void modificationChanged(bool changed);

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void on_actionRun_triggered();
    void on_actionStop_triggered();

private:
    void installConsoleStreams();
    void restoreConsoleStreams();
    void syncBreakpoints();
    void waitForScriptToEnd();

    QList<QColor> curveColors;
    std::streambuf *savedStdoutBuffer = nullptr;
    std::streambuf *savedStderrBuffer = nullptr;
    QConsoleStreamBuf *stdoutBuffer = nullptr;
    QConsoleStreamBuf *stderrBuffer = nullptr;
    QStringList recentFiles;
    QString currentFile;
    WindowMainForm ui;
    std::shared_ptr<LuaThread> luaThread;
    QList<int> debugInfoSizesDebugOn;
    QList<int> debugInfoSizesDebugOff;
    QSet<QString> hiddenGlobals;
    QTreeWidgetItem *variablesGlobalItem = nullptr;
    QTreeWidgetItem *variablesLocalItem = nullptr;
    QGraphicsScene vectorScene;
    QColor vectorPenColor;
    QColor vectorFillColor;
    int breakpointMarker = -1;
    int currentLineMarker = -1;
    QFont editorFont;
    QActionGroup *styleActionGroup = nullptr;
};

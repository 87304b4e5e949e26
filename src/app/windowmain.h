#pragma once

#include "qconsolestreambuf.h"
#include "runstate.h"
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
class QsciLexerLua;
class QTreeWidgetItem;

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
    void on_actionNew_triggered();
    void on_actionLoad_triggered();
    void on_actionSave_triggered();
    void on_actionSave_As_triggered();
    void on_actionFunction_help_triggered();
    void on_actionAbout_triggered();
    void on_actionSave_data_triggered();
    void on_actionSave_image_triggered();
    void on_actionSave_image_2_triggered();
    void on_actionSave_SVG_triggered();
    void on_actionDebug_triggered();
    void on_actionHalt_triggered();
    void on_actionContinue_triggered();
    void on_actionStepIn_triggered();
    void on_actionStepOver_triggered();
    void on_actionStepOut_triggered();
    void on_actionClear_all_breakpoints_triggered();
    void on_actionReset_Lua_triggered();
    void on_actionFind_triggered();
    void on_actionFind_and_replace_triggered();
    void on_actionIndent_triggered();
    void on_actionUnindent_triggered();
    void on_actionUndo_triggered();
    void on_actionRedo_triggered();
    void slotMarginClicked(int margin, int line, Qt::KeyboardModifiers state);

private:
    void installConsoleStreams();
    void setUpEditor();
    void pressKeyInEditor(Qt::Key key);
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
    std::unique_ptr<QsciLexerLua> luaLexer;
    QActionGroup *styleActionGroup = nullptr;
};

#pragma once

#include "qconsolestreambuf.h"
#include "resulttable.h"
#include "vectorgraphic.h"
#include "runstate.h"
#include "userdialogs.h"
#include "windowabout.h"
#include "windowfunctionhelp.h"
#include "windowmainform.h"

#include <QColor>
#include <QFont>
#include <QGraphicsScene>
#include <QList>
#include <QMainWindow>
#include <QPolygonF>
#include <QSet>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>
#include <streambuf>

class DiagramView;
class FindDialog;
class FindReplaceDialog;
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
    DiagramView *diagramView() const { return diagrams; }
    // Every file dialog and message box of the window and its views goes through
    // these; the modal windows unless replaced.
    void setUserDialogs(const UserDialogs &replacement);

    // Window geometry, style, last file and recent files of the previous run; called
    // once the window is shown.
    void restoreSettings();

    bool confirmDiscardChanges();
    bool loadFile(const QString &path);
    void saveFile(const QString &path);
    void addRecentFile(const QString &path);
    void rebuildRecentFilesMenu();
    const QString &currentFilePath() const { return currentFile; }
    const QStringList &recentFilePaths() const { return recentFiles; }

    void writeTableCsv(const QString &fileName);
    void renderVectorImage(const QString &fileName, int width, int height);
    void writeVectorSvg(const QString &fileName);

public slots:
    void LuaStarted();
    void LuaStopped();
    void LuaHalted();
    void LuaContinued();
    void modificationChanged(bool changed);

    // Script requests for the table, diagram and vector graphic views, delivered
    // queued from the script thread in the order the script made them.
    void SlotTableClear();
    void SlotTableSetSize(int rows, int columns);
    void SlotTableSetValue(int row, int column, const QString &value);
    void SlotTableSetValuesInRow(int row, const QList<QString> &valueList);
    void SlotTableSetValuesInColumn(int column, const QList<QString> &valueList);
    void SlotTableSaveCsv(const QString &fileName);
    void SlotDiaDiagramNew(const QString &diagramName);
    void SlotDiaDiagramDelete(const QString &diagramName);
    void SlotDiaDiagramSaveImg(const QString &diagramName, const QString &fileName);
    void SlotDiaDiagramSaveCsv(const QString &diagramName, const QString &fileName);
    void SlotDiaDiagramDeleteAll();
    void SlotDiaCurveNew(const QString &diagramName, const QString &curveName, int yAxis);
    void SlotDiaCurveDelete(const QString &diagramName, const QString &curveName);
    void SlotDiaCurveDeleteAll(const QString &diagramName);
    void SlotDiaCurveClearData(const QString &diagramName, const QString &curveName);
    void SlotDiaCurveSetData(const QString &diagramName, const QString &curveName, const QVector<double> &x, const QVector<double> &y);
    void SlotDiaCurveAppendData(const QString &diagramName, const QString &curveName, double x, double y);
    void SlotVecGfxClear();
    void SlotVecGfxSetColor(int red, int green, int blue);
    void SlotVecGfxSetColor(const QString &name);
    void SlotVecGfxSetFillColor(int red, int green, int blue);
    void SlotVecGfxSetFillColor(const QString &name);
    void SlotVecGfxDrawLine(qreal x1, qreal y1, qreal x2, qreal y2);
    void SlotVecGfxDrawCircle(qreal x, qreal y, qreal r);
    void SlotVecGfxDrawEllipse(qreal x, qreal y, qreal rx, qreal ry);
    void SlotVecGfxDrawRect(qreal x, qreal y, qreal w, qreal h);
    void SlotVecGfxDrawPolygon(const QPolygonF &polygon);
    void SlotVecGfxFillCircle(qreal x, qreal y, qreal r);
    void SlotVecGfxFillEllipse(qreal x, qreal y, qreal rx, qreal ry);
    void SlotVecGfxFillRect(qreal x, qreal y, qreal w, qreal h);
    void SlotVecGfxFillPolygon(const QPolygonF &polygon);
    void SlotVecGfxDrawText(qreal x, qreal y, const QString &text);
    void SlotVecGfxSaveImg(const QString &fileName, int width, int height);
    void SlotVecGfxSaveSvg(const QString &fileName);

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
    void slotOpenRecentFile();
    void slotGuiStyle();
    void slotMarginClicked(int margin, int line, Qt::KeyboardModifiers state);
    void slotDebugInfoVariablesItemExpanded(QTreeWidgetItem *item);
    void slotContextMenuRequest(QPoint pos);
    void slotZoomToFit();
    void slotDiagramSaveImage();
    void slotDiagramSaveCsv();

private:
    void installConsoleStreams();
    void setUpEditor();
    void setUpFindDialogs();
    void pressKeyInEditor(Qt::Key key);
    void restoreConsoleStreams();
    void syncBreakpoints();
    void adoptFile(const QString &path);
    // Debugger view, in windowmaindebug.cpp.
    static bool reportFailure(const std::function<void()> &operation);
    void setUpDebugger();
    void showDebugMode(bool on);
    void clearCurrentLineMarker();
    void showHaltedScript();
    void waitForScriptToEnd();
    void showError(const QString &text, const QString &details = QString());
    QString chooseScriptFile(const QString &caption, FileDialogRequest::Purpose purpose);
    void storeSettings();
    void keepWindowOnScreen();
    void fillGuiStyleMenu();
    void routeShortcutsPastEditor();

    QList<QColor> curveColors;
    std::streambuf *savedStdoutBuffer = nullptr;
    std::streambuf *savedStderrBuffer = nullptr;
    QConsoleStreamBuf *stdoutBuffer = nullptr;
    QConsoleStreamBuf *stderrBuffer = nullptr;
    QStringList recentFiles;
    QString currentFile;
    WindowMainForm ui;
    WindowFunctionHelp helpWindow;
    WindowAbout aboutWindow;
    FindReplaceDialog *findReplaceDialog = nullptr;
    FindDialog *findDialog = nullptr;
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
    // The logic of the result views; the window only forwards requests to them.
    std::unique_ptr<ResultTable> table;
    VectorGraphic vectorGraphic{vectorScene, vectorPenColor, vectorFillColor};
    DiagramView *diagrams = nullptr;
    UserDialogs dialogs;
};

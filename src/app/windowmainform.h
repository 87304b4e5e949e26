#pragma once

class GfxView;
class GfxViewPixmap;
class MyScintilla;
class QConsoleWidget;
class QHBoxLayout;
class QMainWindow;
class QMenuBar;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QTableWidget;
class QToolBar;
class QTreeWidget;
class QVBoxLayout;
class QWidget;

// The main window's widget tree, built by hand; every widget carries its object name.
struct WindowMainForm
{
    QWidget *centralWidget = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QSplitter *splitter = nullptr;
    QWidget *widget = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QSplitter *splitterDebugInfo = nullptr;
    QTabWidget *tabWidget = nullptr;

    QWidget *tabSourceCode = nullptr;
    QVBoxLayout *verticalLayout_2 = nullptr;
    MyScintilla *scintilla = nullptr;
    QWidget *tabTable = nullptr;
    QVBoxLayout *verticalLayout_3 = nullptr;
    QTableWidget *tableWidget = nullptr;
    QWidget *tabDiagram = nullptr;
    QVBoxLayout *verticalLayout_5 = nullptr;
    QTabWidget *tabWidgetDiagrams = nullptr;
    QWidget *tabGraphic = nullptr;
    QVBoxLayout *verticalLayout_4 = nullptr;
    GfxViewPixmap *gfxView = nullptr;
    QWidget *tabVectorGraphic = nullptr;
    QVBoxLayout *verticalLayout_8 = nullptr;
    GfxView *graphicsViewVector = nullptr;

    QTabWidget *tabWidgetDebugInfo = nullptr;
    QWidget *tab = nullptr;
    QVBoxLayout *verticalLayout_7 = nullptr;
    QTreeWidget *treeWidgetVariables = nullptr;
    QWidget *tab_2 = nullptr;
    QVBoxLayout *verticalLayout_6 = nullptr;
    QTableWidget *tableWidgetCallStack = nullptr;

    QConsoleWidget *console = nullptr;
    QMenuBar *menuBar = nullptr;
    QToolBar *mainToolBar = nullptr;
    QStatusBar *statusBar = nullptr;

    void setupUi(QMainWindow *window);
    void retranslateUi(QMainWindow *window);

private:
    void buildWidgetTree(QMainWindow *window);
    void buildBars(QMainWindow *window);
};

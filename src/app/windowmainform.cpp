/*
 * Builds the main window's interface by hand. setupUi makes the actions, then the central widget
 * tree, then the menu bar, tool bar and status bar, then sets the texts, and finally picks the
 * starting tab of each tab widget. A vertical splitter puts the editor and result pages, beside
 * the debug pages, above the console. The table, diagram tabs, pixel view and vector view come
 * from ResultViews and are placed into pages; the editor, the debug trees and the call stack table
 * are created here. Every widget gets an object name through named.
 */
#include "windowmainform.h"

#include "actiontable.h"
#include "menulayout.h"

#include "gfxview.h"
#include "gfxviewpixmap.h"
#include "myscintilla.h"
#include "qconsolewidget.h"
#include "resultviews.h"

#include <QBoxLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>

namespace {

// Sets the object name and returns the same pointer, so creating and naming fit in one expression.
template <class T>
T *named(T *object, const char *name)
{
    object->setObjectName(QString::fromLatin1(name));
    return object;
}

// Zero spacing and zero margins; buildWidgetTree widens only the outer box's sides, to 5.
QVBoxLayout *tightVerticalBox(QWidget *owner, const char *name)
{
    auto *box = named(new QVBoxLayout(owner), name);
    box->setSpacing(0);
    box->setContentsMargins(0, 0, 0, 0);
    return box;
}

// A page of a tab widget: a plain widget whose tight vertical box holds one view,
// made here unless it was given.
template <class View>
void addPage(QTabWidget *tabs, const char *title, QWidget *&pageWidget, View *&view, const char *pageName,
             const char *boxName, const char *viewName)
{
    // The page starts without a parent; addTab gives it to the tab widget. A view created here
    // gets the page as its parent, and a view passed in is placed into the page's box.
    pageWidget = named(new QWidget(), pageName);
    QVBoxLayout *box = tightVerticalBox(pageWidget, boxName);
    if (view == nullptr)
        view = new View(pageWidget);
    named(view, viewName);
    box->addWidget(view);
    tabs->addTab(pageWidget, QString::fromLatin1(title));
}

} // namespace

void WindowMainForm::setupUi(QMainWindow *window, ResultViews &views)
{
    // A name the window already has is kept.
    if (window->objectName().isEmpty())
        window->setObjectName(QStringLiteral("WindowMain"));
    window->resize(637, 612);
    createActions(*this, window);
    buildWidgetTree(window, views);
    buildBars(window);
    retranslateUi(window);
    tabWidget->setCurrentIndex(0);
    // The diagram tab widget is given index -1, no particular tab, unlike the other two, which
    // start on their first page.
    tabWidgetDiagrams->setCurrentIndex(-1);
    tabWidgetDebugInfo->setCurrentIndex(0);
}

void WindowMainForm::buildWidgetTree(QMainWindow *window, ResultViews &views)
{
    // The shared views are fetched first, so addPage finds these pointers non-null and places them
    // instead of making new ones. The editor and the debug views are still null and are made
    // there.
    tableWidget = views.tableWidget();
    tabWidgetDiagrams = views.diagramTabs();
    gfxView = views.pixelView();
    graphicsViewVector = views.vectorView();

    centralWidget = named(new QWidget(window), "centralWidget");
    QVBoxLayout *verticalLayout = tightVerticalBox(centralWidget, "verticalLayout");
    verticalLayout->setContentsMargins(5, 0, 5, 0);

    splitter = named(new QSplitter(centralWidget), "splitter");
    splitter->setOrientation(Qt::Vertical);
    auto *widget = named(new QWidget(splitter), "widget");
    auto *horizontalLayout = named(new QHBoxLayout(widget), "horizontalLayout");
    horizontalLayout->setSpacing(0);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);

    splitterDebugInfo = named(new QSplitter(widget), "splitterDebugInfo");
    splitterDebugInfo->setOrientation(Qt::Horizontal);
    tabWidget = named(new QTabWidget(splitterDebugInfo), "tabWidget");
    addPage(tabWidget, "Lua Source Code", tabSourceCode, scintilla, "tabSourceCode", "verticalLayout_2", "scintilla");
    // The document tab row goes at index 0 of the source page's box, above the editor. The cast
    // relies on addPage having given the page a QVBoxLayout.
    documentTabs = named(new QTabBar(tabSourceCode), "documentTabs");
    static_cast<QVBoxLayout *>(tabSourceCode->layout())->insertWidget(0, documentTabs);
    addPage(tabWidget, "Table", tabTable, tableWidget, "tabTable", "verticalLayout_3", "tableWidget");
    addPage(tabWidget, "Diagram", tabDiagram, tabWidgetDiagrams, "tabDiagram", "verticalLayout_5", "tabWidgetDiagrams");
    addPage(tabWidget, "Graphic", tabGraphic, gfxView, "tabGraphic", "verticalLayout_4", "gfxView");
    addPage(tabWidget, "Vector Graphic", tabVectorGraphic, graphicsViewVector, "tabVectorGraphic", "verticalLayout_8", "graphicsViewVector");
    splitterDebugInfo->addWidget(tabWidget);

    tabWidgetDebugInfo = named(new QTabWidget(splitterDebugInfo), "tabWidgetDebugInfo");
    addPage(tabWidgetDebugInfo, "Variables", tab, treeWidgetVariables, "tab", "verticalLayout_7", "treeWidgetVariables");
    addPage(tabWidgetDebugInfo, "Call Stack", tab_2, tableWidgetCallStack, "tab_2", "verticalLayout_6", "tableWidgetCallStack");
    addPage(tabWidgetDebugInfo, "Watch", tabWatch, treeWidgetWatch, "tabWatch", "verticalLayoutWatch", "treeWidgetWatch");
    splitterDebugInfo->addWidget(tabWidgetDebugInfo);
    horizontalLayout->addWidget(splitterDebugInfo);
    splitter->addWidget(widget);

    console = named(new QConsoleWidget(splitter), "console");
    console->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    console->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    splitter->addWidget(console);
    // Dragged small, the console keeps its prompt line instead of vanishing.
    splitter->setCollapsible(splitter->indexOf(console), false);
    verticalLayout->addWidget(splitter);
    window->setCentralWidget(centralWidget);
}

// Each bar is installed on the window before it is filled, and the menus and tool bar are filled
// only after createActions has run in setupUi.
void WindowMainForm::buildBars(QMainWindow *window)
{
    menuBar = named(new QMenuBar(window), "menuBar");
    window->setMenuBar(menuBar);
    buildMenus(*this);
    mainToolBar = named(new QToolBar(window), "mainToolBar");
    window->addToolBar(Qt::TopToolBarArea, mainToolBar);
    fillToolBar(*this);
    statusBar = named(new QStatusBar(window), "statusBar");
    window->setStatusBar(statusBar);
}

// Sets the window title, then all action texts and menu titles from the form's fields, so it needs
// the actions and menus built first.
void WindowMainForm::retranslateUi(QMainWindow *window)
{
    window->setWindowTitle(QStringLiteral("Orvelle"));
    assignActionTexts(*this);
    assignMenuTitles(*this);
}

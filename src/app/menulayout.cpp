/*
 * Builds the main window's menu bar, its submenus and the main tool bar from menus and actions
 * held in WindowMainForm, and gives the menus their titles. buildMenus runs three steps in a fixed
 * order: it creates every menu, puts the top-level ones on the bar, then fills each menu with its
 * actions and separators. Recent files and GUI style are not put on the bar; they sit inside File
 * and Extras through their menu actions. The form's menuBar, mainToolBar and all actions must
 * exist before any function here runs, and assignMenuTitles needs the menus that buildMenus
 * creates.
 */
#include "menulayout.h"

#include "windowmainform.h"

#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace {

// Gives the menu its object name; Qt's parent-child ownership makes parent delete it.
QMenu *namedMenu(QWidget *parent, const char *name)
{
    auto *menu = new QMenu(parent);
    menu->setObjectName(QLatin1String(name));
    return menu;
}

// Created in a fixed order of their own; the menu bar shows them in the order of
// showMenusOnBar.
void createMenus(WindowMainForm &form)
{
    form.menuFile = namedMenu(form.menuBar, "menuFile");
    form.menuRecent_files = namedMenu(form.menuFile, "menuRecent_files");
    form.menuHelp = namedMenu(form.menuBar, "menuHelp");
    // An explicit direction overrides the one Help would inherit from its parent, so Help stays
    // left to right even under a right-to-left layout.
    form.menuHelp->setLayoutDirection(Qt::LeftToRight);
    form.menuGfx = namedMenu(form.menuBar, "menuGfx");
    form.menuTable = namedMenu(form.menuBar, "menuTable");
    form.menuDebugger = namedMenu(form.menuBar, "menuDebugger");
    form.menuExtras = namedMenu(form.menuBar, "menuExtras");
    form.menuGUI_style = namedMenu(form.menuExtras, "menuGUI_style");
    form.menuEdit = namedMenu(form.menuBar, "menuEdit");
    form.menuVector_Graphic = namedMenu(form.menuBar, "menuVector_Graphic");
}

void showMenusOnBar(WindowMainForm &form)
{
    // Adding a menu's menuAction is what places the menu on the bar; the two submenus stay out of
    // this list.
    for (QMenu *menu : {form.menuFile, form.menuEdit, form.menuTable, form.menuGfx,
                        form.menuVector_Graphic, form.menuDebugger, form.menuExtras, form.menuHelp})
        form.menuBar->addAction(menu->menuAction());
}

// Needs createMenus first, since every menu pointer is dereferenced; separators split each menu
// into groups.
void fillMenus(WindowMainForm &form)
{
    form.menuFile->addActions({form.actionNew, form.actionLoad, form.actionSave, form.actionSave_As});
    form.menuFile->addSeparator();
    // The submenu is shown as one entry between two separators, opening Recent files.
    form.menuFile->addAction(form.menuRecent_files->menuAction());
    form.menuFile->addSeparator();
    form.menuFile->addAction(form.actionQuit);

    form.menuEdit->addActions({form.actionUndo, form.actionRedo});
    form.menuEdit->addSeparator();
    form.menuEdit->addActions({form.actionCut, form.actionCopy, form.actionPaste, form.actionSelect_all});
    form.menuEdit->addSeparator();
    form.menuEdit->addActions({form.actionFind, form.actionFind_next, form.actionFind_previous,
                               form.actionFind_and_replace, form.actionGo_to_line, form.actionIndent,
                               form.actionUnindent});
    form.menuEdit->addSeparator();
    form.menuEdit->addAction(form.actionClear_console);
    form.menuTable->addAction(form.actionSave_data);
    form.menuGfx->addAction(form.actionSave_image);
    form.menuVector_Graphic->addActions({form.actionSave_image_2, form.actionSave_SVG});
    // These actions are the same QAction objects as on the tool bar, so enabling or disabling one
    // changes both places.
    form.menuDebugger->addActions({form.actionHalt, form.actionContinue, form.actionStepIn,
                                   form.actionStepOver, form.actionStepOut, form.actionRun_to_caret});
    form.menuDebugger->addSeparator();
    form.menuDebugger->addAction(form.actionClear_all_breakpoints);
    form.menuDebugger->addSeparator();
    form.menuDebugger->addActions({form.actionProfile, form.actionShow_heat});

    form.menuExtras->addAction(form.actionReset_Lua);
    form.menuExtras->addAction(form.actionMemory_limit);
    form.menuExtras->addAction(form.menuGUI_style->menuAction());

    form.menuHelp->addAction(form.actionFunction_help);
    form.menuHelp->addAction(form.actionContext_help);
    form.menuHelp->addSeparator();
    form.menuHelp->addAction(form.actionAbout);
}

} // namespace

// Creation must come first because showing and filling dereference the menu pointers it sets.
void buildMenus(WindowMainForm &form)
{
    createMenus(form);
    showMenusOnBar(form);
    fillMenus(form);
}

// Run, Stop and Debug appear only here; the rest are shared with the Debugger menu.
void fillToolBar(WindowMainForm &form)
{
    form.mainToolBar->addActions({form.actionRun, form.actionProfile, form.actionStop, form.actionDebug, form.actionHalt,
                                  form.actionContinue, form.actionStepIn, form.actionStepOver,
                                  form.actionStepOut});
}

// Call after buildMenus; it dereferences every menu, including the two submenus.
void assignMenuTitles(WindowMainForm &form)
{
    form.menuFile->setTitle(QStringLiteral("File"));
    form.menuRecent_files->setTitle(QStringLiteral("Recent files"));
    form.menuEdit->setTitle(QStringLiteral("Edit"));
    form.menuTable->setTitle(QStringLiteral("Table"));
    form.menuGfx->setTitle(QStringLiteral("Graphic"));
    form.menuVector_Graphic->setTitle(QStringLiteral("Vector Graphic"));
    form.menuDebugger->setTitle(QStringLiteral("Debugger"));
    form.menuExtras->setTitle(QStringLiteral("Extras"));
    form.menuGUI_style->setTitle(QStringLiteral("GUI style"));
    form.menuHelp->setTitle(QStringLiteral("Help"));
}

#pragma once

struct WindowMainForm;

// Creates the menus as children of the menu bar (submenus as children of their menus),
// fills them, and shows them on the menu bar left to right.
void buildMenus(WindowMainForm &form);

// The run and debugger actions on the main tool bar.
void fillToolBar(WindowMainForm &form);

void assignMenuTitles(WindowMainForm &form);

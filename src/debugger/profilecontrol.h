#pragma once

#include <QObject>

class HeatMargin;
class LuaThread;
class MyScintilla;
class ProfilePage;
class QAction;
class QSplitter;
class QStatusBar;
class QTabWidget;

// The widgets of the window that the profiler uses; the window's form builds them.
struct ProfileWidgets
{
    MyScintilla *editor = nullptr;
    QAction *profileAction = nullptr;
    QAction *heatAction = nullptr;
    // Profile runs the script as this action does.
    QAction *runAction = nullptr;
    QSplitter *splitter = nullptr;
    QTabWidget *debugTabs = nullptr;
    QStatusBar *statusBar = nullptr;
};

// The Profile command and what a profiled run leaves: the Profile page beside the
// debug pages and the heat margin of the editor. GUI thread only.
class ProfileControl : public QObject
{
    Q_OBJECT

public:
    ProfileControl(const ProfileWidgets &widgets, LuaThread *thread, QObject *parent);

    ProfilePage *page() const { return profilePage; }
    HeatMargin *heat() const { return heatMargin; }

public slots:
    // Runs the editor's script as Run does, profiled.
    void profile();

private slots:
    void runStarted();
    void runStopped();
    void goToLine(int line);

private:
    const ProfileWidgets ui;
    LuaThread *const thread;
    ProfilePage *profilePage = nullptr;
    HeatMargin *heatMargin = nullptr;
};

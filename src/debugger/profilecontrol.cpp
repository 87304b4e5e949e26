/*
 * Starts a profiled run through the window's Run action and, when a profiled run stops, shows its
 * profile on the Profile page and in the heat margin. The thread's profiling flag ties the two
 * steps: profile sets it before the run, and runStopped clears it and reads the thread's last run
 * profile. Each run start clears the previous heat.
 */
#include "profilecontrol.h"

#include "heatmargin.h"
#include "luathread.h"
#include "myscintilla.h"
#include "profilepage.h"

#include <QAction>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>

#include <iostream>

ProfileControl::ProfileControl(const ProfileWidgets &widgets, LuaThread *thread, QObject *parent)
    : QObject(parent)
    , ui(widgets)
    , thread(thread)
{
    profilePage = new ProfilePage(ui.debugTabs);
    ui.debugTabs->addTab(profilePage, QStringLiteral("Profile"));
    heatMargin = new HeatMargin(ui.editor);
    connect(ui.profileAction, &QAction::triggered, this, &ProfileControl::profile);
    connect(ui.heatAction, &QAction::toggled, heatMargin, &HeatMargin::setVisible);
    // Queued, so the slots run later from the event loop of this object's thread rather than
    // inside the emitting call.
    connect(thread, &LuaThread::LuaStarted, this, &ProfileControl::runStarted, Qt::QueuedConnection);
    connect(thread, &LuaThread::LuaStopped, this, &ProfileControl::runStopped, Qt::QueuedConnection);
    connect(profilePage, &ProfilePage::goToLine, this, &ProfileControl::goToLine);
    connect(profilePage, &ProfilePage::saveFailed, this,
            [](const QString &message) { std::cout << "ERROR: " << message.toLocal8Bit().constData() << std::endl; });
}

void ProfileControl::profile()
{
    if (thread->IsScriptActive() || !ui.runAction->isEnabled())
        return;
    // The flag must be set before trigger, which starts the run the flag applies to.
    thread->SetProfiling(true);
    ui.runAction->trigger();
    // A run that did not start (it was refused) leaves the next runs unprofiled.
    if (!thread->IsScriptActive())
        thread->SetProfiling(false);
}

void ProfileControl::runStarted()
{
    heatMargin->clear();
}

// The page comes into view beside the result pages, even with debug mode off.
void ProfileControl::runStopped()
{
    // Only a stop after a profiled run, with no script still active, is shown.
    if (!thread->IsProfiling() || thread->IsScriptActive())
        return;
    thread->SetProfiling(false);
    const std::optional<ScriptProfile> profile = thread->LastRunProfile();
    if (!profile)
        return;
    profilePage->show(*profile);
    heatMargin->show(*profile);
    ui.debugTabs->setCurrentWidget(profilePage);
    const QList<int> sizes = ui.splitter->sizes();
    // A collapsed debug side (second size 0) is opened to 700 and 300.
    if (sizes.size() == 2 && sizes[1] == 0)
        ui.splitter->setSizes({700, 300});
    ui.statusBar->showMessage(QStringLiteral("profile: ") + profile->Summary());
}

void ProfileControl::goToLine(int line)
{
    // Page lines start at 1, editor lines at 0.
    ui.editor->setCursorPosition(line - 1, 0);
    ui.editor->ensureLineVisible(line - 1);
    ui.editor->setFocus();
}

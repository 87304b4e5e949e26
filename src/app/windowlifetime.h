#pragma once

class WindowMain;

// Runs the event loop of the shown window until it closes and returns its status,
// once the window may be destroyed. SIGTERM, SIGINT and SIGHUP (a logout, a kill,
// Ctrl+C) close the window without asking. When the script thread does not end within
// the close's bound, the process ends here, with status 0, without waiting for it:
// the settings are stored and the unsaved text is kept by then.
int runUntilClosed(WindowMain &window);

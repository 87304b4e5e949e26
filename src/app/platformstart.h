#pragma once

// The toolkit ends the process with abort() when its platform can not start: no
// display, an X server that can not be reached, a platform plugin that is missing.
// While one of these lives, such an end becomes one line on standard error that
// says how to start the program, and exit status NoDisplay; the toolkit's own
// messages are held back until finish() and then passed on, so a start that works
// shows them as before. Make it just before the application object, and finish it
// once that exists.
class PlatformStart
{
public:
    enum ExitStatus { NoDisplay = 1 };

    PlatformStart();
    ~PlatformStart();
    PlatformStart(const PlatformStart &) = delete;
    PlatformStart &operator=(const PlatformStart &) = delete;

    void finish();
};

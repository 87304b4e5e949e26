#pragma once

#include <QObject>

// Counts the emissions of a signal on the thread that owns the counter (the test's GUI
// thread), through a queued connection. For signals the script thread emits: a test
// waits with QTRY_COMPARE on count(), which sees emissions made before the wait began
// and never touches the counter from the emitting thread.
class SignalCounter : public QObject
{
public:
    template <class Sender, class Signal>
    SignalCounter(const Sender *sender, Signal signal)
    {
        connect(sender, signal, this, [this] { ++emissions; }, Qt::QueuedConnection);
    }

    int count() const { return emissions; }

private:
    int emissions = 0;
};

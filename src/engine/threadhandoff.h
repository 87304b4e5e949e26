#pragma once

#include <QEvent>
#include <QObject>

#include <functional>

// Data that one thread hands to another through Qt's event queue or QThread::wait()
// is ordered by futexes inside the toolkit, which ThreadSanitizer can not see: it
// would report every such hand-over as a race, and a real race would drown among
// them. Release() and Acquire() tell it about the ordering that Qt does provide, at
// the places where ours crosses threads that way. They do nothing in other builds.
namespace threadhandoff {

void Release();
void Acquire();

// Runs one function on the thread it lives on whenever another thread calls
// Post(), through the event queue. The function sees everything the posting thread
// wrote before the call. Posts still queued when the inbox is destroyed are dropped.
class Inbox : public QObject
{
public:
    explicit Inbox(std::function<void()> onArrival);

    // Any thread.
    void Post();

protected:
    bool event(QEvent *event) override;

private:
    static const QEvent::Type ArrivalType;
    const std::function<void()> onArrival;
};

} // namespace threadhandoff

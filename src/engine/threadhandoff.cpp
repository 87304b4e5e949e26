#include "threadhandoff.h"

#include <QCoreApplication>

#include <utility>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace threadhandoff {

#if defined(__SANITIZE_THREAD__)
namespace {
// One address for every hand-over. A finer one would have to be read out of the
// event first, and that read is the very one that must come after the acquire.
char channel;
} // namespace

void Release() { __tsan_release(&channel); }
void Acquire() { __tsan_acquire(&channel); }
#else
void Release() {}
void Acquire() {}
#endif

const QEvent::Type Inbox::ArrivalType = static_cast<QEvent::Type>(QEvent::registerEventType());

Inbox::Inbox(std::function<void()> onArrival)
    : onArrival(std::move(onArrival))
{
}

void Inbox::Post()
{
    // The event is written before the release, so that its arrival reads nothing
    // unordered; queueing it is left to Qt, whose own accesses are not ours to check.
    auto *arrival = new QEvent(ArrivalType);
    Release();
    QCoreApplication::postEvent(this, arrival);
}

bool Inbox::event(QEvent *event)
{
    Acquire();
    if (event->type() != ArrivalType)
        return QObject::event(event);
    onArrival();
    return true;
}

} // namespace threadhandoff

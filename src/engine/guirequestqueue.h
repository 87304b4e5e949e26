#pragma once

#include "threadhandoff.h"

#include <QObject>

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

// Carries the script thread's GUI requests to the GUI thread in order, in batches.
//
// A script can make requests far faster than the GUI carries them out. Queued one
// event each, they would pile up without limit, and after a stop the window would
// stay frozen until the pile was worked off. Here the requests wait in one list; the
// first one of a batch posts a single event that runs the whole batch, and a poster
// waits while the requests not yet taken by the GUI cost more than `Capacity`. The
// wait ends at once when the abort flag is set, so a stopped script is never held.
//
// Cost: 1 per request plus its number of values (points, list entries), so that a
// few huge data requests are bounded as well as many small ones; a request that
// costs more than the whole capacity waits for an empty list and then goes alone.
class GuiRequestQueue
{
public:
    using Request = std::function<void()>;
    static constexpr std::size_t Capacity = 4096;

    // Batches run on the thread that `guiContext` lives on.
    explicit GuiRequestQueue(QObject *guiContext);

    // Any thread. On the GUI thread itself the request runs at once, behind those
    // still waiting, since waiting for the GUI there could never end.
    void Post(Request request, std::size_t values = 0);
    // GUI thread: runs the requests waiting now.
    void RunPending();
    // Makes a waiting poster look at the abort flag now.
    void WakeWaiters();
    std::size_t PendingCost() const;

private:
    threadhandoff::Inbox batchInbox;
    mutable std::mutex lock;
    std::condition_variable roomAvailable;
    std::vector<Request> pending;
    std::size_t pendingCost = 0;
    bool batchPosted = false;
};

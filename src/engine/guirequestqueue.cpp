/*
 * Batches closures posted from other threads and runs them together on the GUI thread. Posters
 * wait while the queued cost is over Capacity, and the first poster of a batch wakes the inbox.
 */
#include "guirequestqueue.h"

#include "abortflag.h"

#include <QThread>

#include <chrono>

namespace {

// A waiting poster looks at the abort flag at least this often, even unwoken.
constexpr std::chrono::milliseconds AbortPollInterval(10);

} // namespace

GuiRequestQueue::GuiRequestQueue(QObject *guiContext)
    : batchInbox([this] { RunPending(); })
{
    batchInbox.moveToThread(guiContext->thread());
}

void GuiRequestQueue::Post(Request request, std::size_t values)
{
    // On the GUI thread, the queued requests run first so that order is kept, then this one runs
    // at once.
    if (QThread::currentThread() == batchInbox.thread()) {
        RunPending();
        request();
        return;
    }
    const std::size_t cost = 1 + values;
    bool postBatch = false;
    {
        std::unique_lock<std::mutex> guard(lock);
        // An empty queue always admits a request, however costly, and an abort ends the wait.
        while (pendingCost > 0 && pendingCost + cost > Capacity && !IsAbortRequested())
            roomAvailable.wait_for(guard, AbortPollInterval);
        pending.push_back(std::move(request));
        pendingCost += cost;
        postBatch = !batchPosted;
        batchPosted = true;
    }
    if (postBatch)
        batchInbox.Post();
}

void GuiRequestQueue::RunPending()
{
    std::vector<Request> batch;
    {
        std::lock_guard<std::mutex> guard(lock);
        batch.swap(pending);
        pendingCost = 0;
        batchPosted = false;
    }
    // Requests run outside the lock, so a request may post again.
    roomAvailable.notify_all();
    for (Request &request : batch)
        request();
}

void GuiRequestQueue::WakeWaiters()
{
    roomAvailable.notify_all();
}

std::size_t GuiRequestQueue::PendingCost() const
{
    std::lock_guard<std::mutex> guard(lock);
    return pendingCost;
}

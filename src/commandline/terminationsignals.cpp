#include "terminationsignals.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <stdexcept>

namespace {

// What the handler may touch: lock-free atomics and the pipe's writing end.
std::atomic<int> firstSignal{0};
std::atomic<bool> endOnRepeat{false};
int pipeEnds[2] = {-1, -1};

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "a signal handler may use lock-free atomics only");

// Async-signal-safe: an atomic exchange, write(2) and _exit(2).
extern "C" void handleTermination(int number)
{
    const int savedErrno = errno;
    int none = 0;
    if (firstSignal.compare_exchange_strong(none, number)) {
        const char byte = char(number);
        // A full pipe already holds a wake-up; nothing is lost by dropping this one.
        [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
    } else if (endOnRepeat.load()) {
        _exit(TerminationSignals::ExitStatus(number));
    }
    errno = savedErrno;
}

void setAction(int number, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    // Reads and waits of the rest of the program go on as if nothing happened.
    action.sa_flags = SA_RESTART;
    sigaction(number, &action, nullptr);
}

} // namespace

TerminationSignals::TerminationSignals(std::initializer_list<int> numbers, Repeat repeat, QObject *parent)
    : QObject(parent)
    , handled(numbers)
{
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("can not make the pipe for termination signals");
    firstSignal.store(0);
    endOnRepeat.store(repeat == Repeat::EndAtOnce);
    notifier = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);
    for (const int number : handled)
        setAction(number, handleTermination);
}

TerminationSignals::~TerminationSignals()
{
    for (const int number : handled)
        setAction(number, SIG_DFL);
    delete notifier;
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

int TerminationSignals::First()
{
    return firstSignal.load();
}

void TerminationSignals::readPipe()
{
    char bytes[16];
    while (::read(pipeEnds[0], bytes, sizeof bytes) > 0) {
    }
    // Only the first signal writes; the notifier has served.
    notifier->setEnabled(false);
    emit Received(firstSignal.load());
}

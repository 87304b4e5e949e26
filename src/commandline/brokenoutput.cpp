#include "brokenoutput.h"

#include "terminationsignals.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Async-signal-safe: poll(2) and _exit(2). A pipe whose reader has closed it polls
// as an error on its writing end; the signal itself says nothing of which write met it.
extern "C" void handleBrokenPipe(int)
{
    const int savedErrno = errno;
    pollfd output{STDOUT_FILENO, POLLOUT, 0};
    if (::poll(&output, 1, 0) == 1 && (output.revents & (POLLERR | POLLHUP)) != 0)
        _exit(TerminationSignals::ExitStatus(SIGPIPE));
    errno = savedErrno;
}

} // namespace

void EndWhenOutputReaderLeaves()
{
    struct sigaction action = {};
    action.sa_handler = handleBrokenPipe;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGPIPE, &action, nullptr);
}

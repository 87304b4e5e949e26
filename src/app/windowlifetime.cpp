#include "windowlifetime.h"

#include "processexit.h"
#include "terminationsignals.h"
#include "windowmain.h"

#include <QApplication>

#include <csignal>

int runUntilClosed(WindowMain &window)
{
    // Further signals change nothing: a logout may send SIGHUP after SIGTERM, and the
    // close that the first one started is bounded.
    TerminationSignals termination({SIGTERM, SIGINT, SIGHUP}, TerminationSignals::Repeat::Ignore);
    QObject::connect(&termination, &TerminationSignals::Received, &window, [&window] {
        window.closeWithoutAsking();
        // Out of a modal dialog's loop as well, which keeps the program from ending.
        QCoreApplication::exit(0);
    });
    const int status = QApplication::exec();
    if (!window.finishScriptThread())
        ExitAtOnce(status);
    return status;
}

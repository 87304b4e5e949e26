#pragma once

#include <QObject>

#include <initializer_list>

class QSocketNotifier;

// Termination signals (SIGTERM from a logout or a scheduler, SIGINT from Ctrl+C) as a
// Qt signal on the thread that made the object: the handler does nothing but write
// the signal's number into a pipe, whose reading end the event loop watches. One
// object at a time in a process; destroying it gives the signals their default action
// back.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    // What a signal does once one has been received: nothing (the first one is being
    // dealt with and will end the program), or end the process at once with
    // ExitStatus(its number), for a user who asks twice.
    enum class Repeat { Ignore, EndAtOnce };

    TerminationSignals(std::initializer_list<int> numbers, Repeat repeat, QObject *parent = nullptr);
    ~TerminationSignals() override;

    TerminationSignals(const TerminationSignals &) = delete;
    TerminationSignals &operator=(const TerminationSignals &) = delete;

    // The number of the first signal received, 0 while none has come. Any thread.
    static int First();
    // How a program that a signal ended reports it, as the shell would: 128 + number.
    static constexpr int ExitStatus(int number) { return 128 + number; }

signals:
    // Once, for the first signal, from the event loop.
    void Received(int number);

private:
    void readPipe();

    QList<int> handled;
    QSocketNotifier *notifier = nullptr;
};

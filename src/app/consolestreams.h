#pragma once

#include "qconsolestreambuf.h"

#include <memory>
#include <streambuf>

class QConsoleWidget;

// The process's standard output and error streams written into the console while the
// object lives; the previous buffers come back when it goes. Error reports have a
// buffer of their own, so that they never vanish into a line the script's output cut
// short.
class ConsoleStreams
{
public:
    explicit ConsoleStreams(QConsoleWidget *console);
    ~ConsoleStreams();
    ConsoleStreams(const ConsoleStreams &) = delete;
    ConsoleStreams &operator=(const ConsoleStreams &) = delete;

    // Bytes of an unfinished character go out as they are once a run has ended.
    void flushHeldBytes();

private:
    std::unique_ptr<QConsoleStreamBuf> output;
    std::unique_ptr<QConsoleStreamBuf> errors;
    std::streambuf *savedOutput = nullptr;
    std::streambuf *savedErrors = nullptr;
};

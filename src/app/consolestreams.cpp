/*
 * Points std::cout and std::cerr at two console stream buffers while the object lives, and puts
 * the saved buffers back when it is destroyed.
 */
#include "consolestreams.h"

#include "qconsolewidget.h"

#include <iostream>

// The buffers are declared before the saved pointers, so both exist before rdbuf installs them.
ConsoleStreams::ConsoleStreams(QConsoleWidget *console)
    : output(std::make_unique<QConsoleStreamBuf>(console))
    , errors(std::make_unique<QConsoleStreamBuf>(console, QConsoleWidget::TextSource::Other))
    , savedOutput(std::cout.rdbuf(output.get()))
    , savedErrors(std::cerr.rdbuf(errors.get()))
{
}

ConsoleStreams::~ConsoleStreams()
{
    std::cout.rdbuf(savedOutput);
    std::cerr.rdbuf(savedErrors);
}

void ConsoleStreams::flushHeldBytes()
{
    output->FlushHeldBytes();
    errors->FlushHeldBytes();
}

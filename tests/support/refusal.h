#pragma once

#include <QString>

#include <stdexcept>

// The message of the runtime error an operation throws; empty when it does not.
template <class Operation>
QString Refusal(Operation operation)
{
    try {
        operation();
    } catch (const std::runtime_error &error) {
        return QString::fromLatin1(error.what());
    }
    return QString();
}

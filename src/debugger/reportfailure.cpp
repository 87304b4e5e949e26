/*
 * Calls the operation once; a std::exception it throws becomes an ERROR console line and false.
 */
#include "reportfailure.h"

#include <exception>
#include <iostream>

bool reportFailure(const std::function<void()> &operation)
{
    try {
        operation();
        return true;
    } catch (const std::exception &error) {
        std::cout << "ERROR: " << error.what() << std::endl;
        return false;
    }
}

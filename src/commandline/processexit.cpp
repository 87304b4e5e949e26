#include "processexit.h"

#include <cstdio>
#include <cstdlib>

void ExitAtOnce(int status)
{
    // Not every stream: the script thread may be blocked inside a read of one of its
    // files, holding that stream's lock.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}

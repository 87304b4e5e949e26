#pragma once

#include <iostream>
#include <sstream>
#include <string>

// Points std::cout and std::cerr at string buffers for the life of the object.
// Read them only while no other thread writes.
class CapturedStreams
{
public:
    CapturedStreams()
        : savedOut(std::cout.rdbuf(out.rdbuf()))
        , savedErr(std::cerr.rdbuf(err.rdbuf()))
    {
    }

    ~CapturedStreams()
    {
        std::cout.rdbuf(savedOut);
        std::cerr.rdbuf(savedErr);
    }

    CapturedStreams(const CapturedStreams &) = delete;
    CapturedStreams &operator=(const CapturedStreams &) = delete;

    std::string Out() const { return out.str(); }
    std::string Err() const { return err.str(); }

private:
    std::ostringstream out;
    std::ostringstream err;
    std::streambuf *const savedOut;
    std::streambuf *const savedErr;
};

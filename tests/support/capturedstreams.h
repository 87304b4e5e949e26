#pragma once

#include <iostream>
#include <sstream>
#include <string>

// Redirects std::cout and std::cerr into strings for the lifetime of the object.
// Read the captured text only after the writing thread has ended (QThread::wait).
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
    // The text so far, leaving the capture empty for the next step of a test.
    std::string takeOut() { return take(out); }
    std::string takeErr() { return take(err); }

private:
    static std::string take(std::ostringstream &stream)
    {
        std::string text = stream.str();
        stream.str(std::string());
        return text;
    }

    std::ostringstream out;
    std::ostringstream err;
    std::streambuf *savedOut;
    std::streambuf *savedErr;
};

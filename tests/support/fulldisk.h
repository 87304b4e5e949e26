#pragma once

#include <sys/resource.h>

#include <csignal>

// While it lives, no file of the process may grow beyond a few bytes: writes fail as
// on a full disk, whoever runs the test.
class FullDisk
{
public:
    static constexpr rlim_t RoomBytes = 4;

    FullDisk()
    {
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit tiny = saved;
        tiny.rlim_cur = RoomBytes;
        std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &tiny);
    }
    ~FullDisk() { setrlimit(RLIMIT_FSIZE, &saved); }

    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

private:
    rlimit saved{};
};

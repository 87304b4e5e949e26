#pragma once

#include <atomic>
#include <cstddef>

// The interpreter's allocation function with a ceiling: an allocation that would take
// the interpreter past its limit fails as the C library's would, and the interpreter
// raises "not enough memory", which a script can catch. The rest of the process keeps
// what it needs to go on (the console, the views, the window).
//
// Allocate runs on whichever thread runs Lua code on the state: the script thread, or
// the GUI thread during a debugger query while the script is halted; never on two at
// once. The limit may be changed from any thread.
class MemoryBudget
{
public:
    // Half of the machine's physical memory, at most 16 GiB.
    static std::size_t DefaultLimit();

    explicit MemoryBudget(std::size_t limit = DefaultLimit()) : limit(limit) {}

    void SetLimit(std::size_t bytes) { limit.store(bytes, std::memory_order_relaxed); }
    std::size_t Limit() const { return limit.load(std::memory_order_relaxed); }
    std::size_t InUse() const { return inUse.load(std::memory_order_relaxed); }
    // Whether an allocation was refused since the last call.
    bool TakeRefusal() { return refused.exchange(false, std::memory_order_relaxed); }

    // While one lives, allocations ignore the limit. For the collection after a refusal:
    // it frees far more than it takes, but its first steps (the call that protects it,
    // a smaller string table) allocate, and at the limit they would fail, leaving the
    // garbage where it is.
    class Lifted
    {
    public:
        explicit Lifted(MemoryBudget &budget) : budget(budget) { budget.lifted.store(true, std::memory_order_relaxed); }
        ~Lifted() { budget.lifted.store(false, std::memory_order_relaxed); }
        Lifted(const Lifted &) = delete;
        Lifted &operator=(const Lifted &) = delete;

    private:
        MemoryBudget &budget;
    };

    // A lua_Alloc; `budget` is the MemoryBudget.
    static void *Allocate(void *budget, void *block, std::size_t oldSize, std::size_t newSize);

private:
    std::atomic<std::size_t> limit;
    std::atomic<std::size_t> inUse{0};
    std::atomic<bool> refused{false};
    std::atomic<bool> lifted{false};
};

// Reads a size as the command line and the settings give it: a number of bytes with an
// optional suffix K, M, G or T (powers of 1024, "B" and "iB" allowed after it: "512M",
// "4GiB"). Returns 0 for text that is no positive size.
std::size_t ParseMemorySize(const char *text);

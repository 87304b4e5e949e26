/*
 * Caps the interpreter's allocations at a byte limit and reads such limits from text. DefaultLimit
 * takes half the physical memory, capped at 16 GiB; Allocate frees, refuses or resizes blocks
 * while keeping inUse and flagging each failure in refused; ParseMemorySize turns "512M" style
 * text into bytes.
 */
#include "memorybudget.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr std::size_t GiB = std::size_t(1) << 30;
constexpr std::size_t DefaultLimitCeiling = 16 * GiB;
// Where the machine does not say how much memory it has.
constexpr std::size_t FallbackLimit = 2 * GiB;

} // namespace

std::size_t MemoryBudget::DefaultLimit()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return FallbackLimit;
    // Halving the page count before multiplying drops half a page when the count is odd: 8,000,001
    // pages of 4096 bytes give 16,384,000,000 bytes, under the ceiling.
    const std::size_t half = std::size_t(pages) / 2 * std::size_t(pageSize);
    return half < DefaultLimitCeiling ? half : DefaultLimitCeiling;
}

void *MemoryBudget::Allocate(void *budget, void *block, std::size_t oldSize, std::size_t newSize)
{
    auto *self = static_cast<MemoryBudget *>(budget);
    // Lua passes the old size only with a block; without one it is no size of ours.
    const std::size_t current = block != nullptr ? oldSize : 0;
    // Read once and stored back whole below rather than added to, which holds because only one
    // thread runs Lua code on the state at a time.
    const std::size_t used = self->inUse.load(std::memory_order_relaxed);
    if (newSize == 0) {
        std::free(block);
        self->inUse.store(used - current, std::memory_order_relaxed);
        return nullptr;
    }
    const bool bounded = !self->lifted.load(std::memory_order_relaxed);
    // Only growth is checked, and std::min stops the room left from wrapping when a lowered limit
    // is under the bytes in use. With a limit of 100 and 90 in use, growing a block from 10 to 25
    // needs 15 bytes, more than the 10 left, so it is refused.
    if (bounded && newSize > current && newSize - current > self->Limit() - std::min(used, self->Limit())) {
        self->refused.store(true, std::memory_order_relaxed);
        return nullptr;
    }
    void *moved = std::realloc(block, newSize);
    if (moved == nullptr) {
        self->refused.store(true, std::memory_order_relaxed);
        return nullptr;
    }
    self->inUse.store(used - current + newSize, std::memory_order_relaxed);
    return moved;
}

std::size_t ParseMemorySize(const char *text)
{
    if (text == nullptr || !std::isdigit(static_cast<unsigned char>(*text)))
        return 0;
    char *end = nullptr;
    const double number = std::strtod(text, &end);
    double scale = 1;
    // strtod has consumed the digits, so end points at the optional suffix: for "4GiB" the scale
    // becomes 1024^3, the 'i' and 'B' are skipped, and the result is 4294967296.
    switch (std::toupper(static_cast<unsigned char>(*end))) {
    case 'K': scale = 1024.0; ++end; break;
    case 'M': scale = 1024.0 * 1024; ++end; break;
    case 'G': scale = 1024.0 * 1024 * 1024; ++end; break;
    case 'T': scale = 1024.0 * 1024 * 1024 * 1024; ++end; break;
    default: break;
    }
    if (scale > 1 && *end == 'i')
        ++end;
    if (*end == 'B')
        ++end;
    const double bytes = std::floor(number * scale);
    // The bound keeps the conversion below the largest 64-bit size; a fraction such as "0.5K"
    // still gives 512, while text left over after the suffix gives 0.
    if (*end != '\0' || !std::isfinite(bytes) || bytes < 1 || bytes >= 1.8e19)
        return 0;
    return std::size_t(bytes);
}

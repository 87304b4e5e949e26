/*
 * Keeps the breakpoint lines in atomic slots packed at the front and mirrors them as bits of the
 * interpreter's line gate. Add sets a line's bits directly before filling a slot. Clear, Remove
 * and SetOtherLines first change the slots or the other files' bits, then rebuild every bit in
 * UpdateGate. Each change ends in NoteGateChange, which moves the stamp on.
 */
#include "breakpointlist.h"

#include <stdexcept>

namespace {

struct GateBit
{
    size_t word;
    std::uint32_t mask;
};

GateBit LineGateBit(std::int32_t line)
{
    // Bit numbers wrap, so lines that differ by LUA_LINEGATE_BITS share a bit; bit 37 lands in
    // word 1 with mask 1u << 5.
    const unsigned bit = static_cast<unsigned>(line) % LUA_LINEGATE_BITS;
    return {bit / 32, 1u << (bit % 32)};
}

} // namespace

BreakpointList::BreakpointList()
{
    for (auto &slot : lineSlots)
        slot.store(-1);
    for (auto &bits : gateBits)
        bits.store(0);
    for (auto &bits : ownBits)
        bits.store(0);
}

// Recomputed from the slots after they changed: a bit shared by two lines stays set
// while one of them remains.
void BreakpointList::UpdateGate()
{
    std::array<std::uint32_t, LUA_LINEGATE_WORDS> bits{};
    for (const auto &slot : lineSlots) {
        const std::int32_t line = slot.load();
        // Slots are packed, so the first free slot ends the lines.
        if (line == -1)
            break;
        const GateBit bit = LineGateBit(line);
        bits[bit.word] |= bit.mask;
    }
    for (size_t i = 0; i < bits.size(); ++i) {
        ownBits[i].store(bits[i]);
        gateBits[i].store(bits[i] | otherLines[i]);
    }
    NoteGateChange();
}

// Even steps, skipping 0: the interpreter marks a function with the stamp or the
// stamp plus one, and starts every function at 1, a mark no stamp matches.
void BreakpointList::NoteGateChange() const
{
    // From 0xFFFFFFFE the first add wraps to 0, so a second add makes it 2.
    if (gateStamp.fetch_add(2, std::memory_order_release) + 2 == 0)
        gateStamp.fetch_add(2, std::memory_order_release);
}

void BreakpointList::SetOtherLines(const std::array<std::uint32_t, LUA_LINEGATE_WORDS> &bits)
{
    otherLines = bits;
    UpdateGate();
}

void BreakpointList::Clear()
{
    for (auto &slot : lineSlots)
        slot.store(-1);
    UpdateGate();
}

void BreakpointList::Remove(int line)
{
    for (int i = 0; i < Capacity; ++i) {
        if (lineSlots[i].load() != line)
            continue;
        // Shifts the later lines up one slot; for example, [5, 9, -1] without 5 becomes [9, -1,
        // -1], stopping once the -1 is copied.
        for (int j = i; j + 1 < Capacity; ++j) {
            const std::int32_t next = lineSlots[j + 1].load();
            lineSlots[j].store(next);
            if (next == -1)
                break;
        }
        // A full list copies no -1, so the last slot is freed here.
        lineSlots[Capacity - 1].store(-1);
        break;
    }
    UpdateGate();
}

void BreakpointList::Add(int line)
{
    for (auto &slot : lineSlots) {
        const std::int32_t held = slot.load();
        // The duplicate check reaches every line, since none lie after the first free slot.
        if (held == line)
            return;
        if (held == -1) {
            const GateBit bit = LineGateBit(line);
            gateBits[bit.word].fetch_or(bit.mask);
            ownBits[bit.word].fetch_or(bit.mask);
            slot.store(line);
            NoteGateChange();
            return;
        }
    }
    throw std::runtime_error("maximum number of breakpoints reached");
}

bool BreakpointList::Contains(int line) const
{
    for (const auto &slot : lineSlots) {
        const std::int32_t held = slot.load();
        if (held == line)
            return true;
        if (held == -1)
            return false;
    }
    return false;
}

#pragma once

#include <llinegate.h>

#include <array>
#include <atomic>
#include <cstdint>

// The breakpoint lines, and their mirror in the interpreter's line gate.
//
// Changed on the GUI thread; the script thread's line hook reads the list and the
// interpreter reads the gate bits, both without a lock. The lines fill the slots from
// the front, the free slots (-1) after them. A line's gate bit is set before its slot
// is filled and cleared only after its slot is gone, so the gate never hides a
// breakpoint from the hook. The gate's stamp grows after every change of the bits,
// and after every change of the command word, which the halt control reports here.
class BreakpointList
{
public:
    static constexpr int Capacity = 64;

    BreakpointList();

    void Clear();
    // Throws std::runtime_error("maximum number of breakpoints reached") when the line is
    // new and every slot is taken; adding a line already there changes nothing.
    void Add(int line);
    // Later lines move up to close the gap; removing an absent line changes nothing.
    void Remove(int line);
    bool Contains(int line) const;

    // The `lines` words of a lua_LineGate: bit (line % LUA_LINEGATE_BITS) is set while a
    // breakpoint is on a line with that bit.
    const std::atomic<std::uint32_t> *GateBits() const { return gateBits.data(); }
    // The bits of the script's own lines, without the other files': the gate's verdict
    // on a function of the script looks at these.
    const std::atomic<std::uint32_t> *OwnBits() const { return ownBits.data(); }
    // The `stamp` of a lua_LineGate.
    const std::atomic<std::uint32_t> *GateStamp() const { return &gateStamp; }
    // Any thread, after the gate's `open` word changed: the interpreter asks the gate
    // again about every function, instead of keeping its verdict.
    void NoteGateChange() const;
    // The lines of the other files' breakpoints (FileBreakpoints) share the gate: their
    // bits join the script's.
    void SetOtherLines(const std::array<std::uint32_t, LUA_LINEGATE_WORDS> &bits);

private:
    void UpdateGate();

    std::array<std::atomic<std::int32_t>, Capacity> lineSlots;
    std::array<std::atomic<std::uint32_t>, LUA_LINEGATE_WORDS> gateBits;
    std::array<std::atomic<std::uint32_t>, LUA_LINEGATE_WORDS> ownBits;
    // GUI thread only.
    std::array<std::uint32_t, LUA_LINEGATE_WORDS> otherLines{};
    // Mutable: the command word is not the list's, yet it is told here when it changes.
    mutable std::atomic<std::uint32_t> gateStamp{2};
};

// The bit and crc modules: 32-bit word operations and bitwise reflected CRCs.

#include "arguments.h"
#include "modulelists.h"

#include <lua.h>

#include <cstdint>

namespace {

using Word = std::uint32_t;

// Both words are read before the operation runs. ArgWord takes the integer part toward zero and
// keeps its low 32 bits, so an error in argument 1 is reported first.
template <typename Operation>
int BinaryWord(lua_State *L, Operation operation)
{
    const Word a = ArgWord(L, 1);
    const Word b = ArgWord(L, 2);
    PushWord(L, operation(a, b));
    return 1;
}

int bit_or(lua_State *L) { return BinaryWord(L, [](Word a, Word b) { return a | b; }); }
int bit_and(lua_State *L) { return BinaryWord(L, [](Word a, Word b) { return a & b; }); }
int bit_xor(lua_State *L) { return BinaryWord(L, [](Word a, Word b) { return a ^ b; }); }
// The complements cover the full 32-bit word, so bit.nand(0, 0) gives 4294967295.
int bit_nand(lua_State *L) { return BinaryWord(L, [](Word a, Word b) { return ~(a & b); }); }
int bit_nor(lua_State *L) { return BinaryWord(L, [](Word a, Word b) { return ~(a | b); }); }
int bit_xnor(lua_State *L) { return BinaryWord(L, [](Word a, Word b) { return ~(a ^ b); }); }

int bit_not(lua_State *L)
{
    PushWord(L, ~ArgWord(L, 1));
    return 1;
}

// Reads (a, n) for the single-bit operations and hands over a and the mask of bit n.
template <typename Operation>
int SingleBit(lua_State *L, Operation operation)
{
    const Word a = ArgWord(L, 1);
    // A fractional bit number is truncated, so 3.7 addresses bit 3.
    const std::int32_t n = ArgTruncated(L, 2);
    if (n < 0 || n > 31)
        LibraryError(L, "invalid bit number (valid range: 0 .. 31)");
    // The range check keeps the shift count below 32, where shifting a 32-bit word is undefined.
    PushWord(L, operation(a, Word(1) << n));
    return 1;
}

// get yields 0 or 1, not the masked bit itself.
int bit_get(lua_State *L) { return SingleBit(L, [](Word a, Word m) { return Word((a & m) != 0); }); }
int bit_set(lua_State *L) { return SingleBit(L, [](Word a, Word m) { return a | m; }); }
int bit_clear(lua_State *L) { return SingleBit(L, [](Word a, Word m) { return a & ~m; }); }
int bit_toggle(lua_State *L) { return SingleBit(L, [](Word a, Word m) { return a ^ m; }); }

// The count is taken modulo 32, so shifting by 32 leaves the word as it is.
template <typename Operation>
int Shift(lua_State *L, Operation operation)
{
    const Word a = ArgWord(L, 1);
    const std::int32_t n = ArgTruncated(L, 2);
    if (n < 0)
        LibraryError(L, "parameter 2 must be greater than or equal to 0");
    // n is non-negative here, so n % 32 lies in 0..31 and the shift is always defined; n = 33
    // shifts by 1.
    PushWord(L, operation(a, n % 32));
    return 1;
}

int bit_shr(lua_State *L) { return Shift(L, [](Word a, int n) { return a >> n; }); }
int bit_shl(lua_State *L) { return Shift(L, [](Word a, int n) { return a << n; }); }

int bit_reverse(lua_State *L)
{
    const Word a = ArgWord(L, 1);
    const std::int32_t n = ArgTruncated(L, 2);
    if (n < 1 || n > 32)
        LibraryError(L, "Invalid number of bits. (Valid range: 1 .. 32)");
    Word result = 0;
    // Only the low n bits are mirrored within an n-bit field, and bits above n are dropped. For a
    // = 3 and n = 4, bit 0 goes to bit 3 and bit 1 to bit 2, giving 12.
    for (int i = 0; i < n; ++i) {
        if ((a >> i) & 1)
            result |= Word(1) << (n - 1 - i);
    }
    PushWord(L, result);
    return 1;
}

// The reflected polynomials; process-wide, so that they outlive script runs and
// interpreter resets.
Word polynom8 = 0x8C;
Word polynom16 = 0xA001;
Word polynom32 = 0xEDB88320;

// Width 32 is special-cased because shifting Word(1) by 32 would be undefined; width 8 gives 0xFF.
template <int Width>
constexpr Word widthMask = Width == 32 ? ~Word(0) : (Word(1) << Width) - 1;

// A byte or an init value is the low bits of the number's integer part.
Word LowBits(double value, Word mask)
{
    // With mask 0xFF, 300 gives 44.
    return WordValue(value) & mask;
}

template <int Width>
Word CrcByte(Word crc, Word byte, Word polynom)
{
    // Bits of the byte are taken lowest first. When the register's low bit differs from the byte's
    // bit, the right-shifted register is XORed with the polynomial, then kept within the width.
    for (int i = 0; i < 8; ++i) {
        const bool low = ((crc ^ (byte >> i)) & 1) != 0;
        crc = ((crc >> 1) ^ (low ? polynom : 0)) & widthMask<Width>;
    }
    return crc;
}

template <int Width>
int Crc(lua_State *L, Word polynom)
{
    // Argument 1 is the starting register. Argument 2 is one byte, or a table whose values each
    // feed one byte in `next` order, keeping only their low 8 bits.
    Word crc = LowBits(ArgNumber(L, 1), widthMask<Width>);
    if (lua_isnumber(L, 2)) {
        crc = CrcByte<Width>(crc, LowBits(lua_tonumber(L, 2), 0xFF), polynom);
    } else if (lua_istable(L, 2)) {
        ReadTraversal(L, 2, [&] {
            crc = CrcByte<Width>(crc, LowBits(ElementNumber(L, 2), 0xFF), polynom);
        });
    } else {
        LibraryError(L, "parameter 2 must be a number or an array");
    }
    // The register is returned as it stands, with no final inversion.
    PushWord(L, crc);
    return 1;
}

int crc_crc8(lua_State *L) { return Crc<8>(L, polynom8); }
int crc_crc16(lua_State *L) { return Crc<16>(L, polynom16); }
int crc_crc32(lua_State *L) { return Crc<32>(L, polynom32); }

template <Word &Polynom>
int GetPolynom(lua_State *L)
{
    PushWord(L, Polynom);
    return 1;
}

// The new value is read from argument 3 and cut to the width, so 0x12345 set as polynom16 keeps
// 0x2345 for every later crc16 call.
template <Word &Polynom, int Width>
int SetPolynom(lua_State *L)
{
    Polynom = LowBits(ArgNumber(L, 3), widthMask<Width>);
    return 0;
}

} // namespace

extern const FunctionListEntry bitFunctions[] = {
    {"or", bit_or},
    {"and", bit_and},
    {"xor", bit_xor},
    {"nand", bit_nand},
    {"nor", bit_nor},
    {"xnor", bit_xnor},
    {"not", bit_not},
    {"get", bit_get},
    {"set", bit_set},
    {"clear", bit_clear},
    {"toggle", bit_toggle},
    {"shr", bit_shr},
    {"shl", bit_shl},
    {"reverse", bit_reverse},
    {nullptr, nullptr},
};

extern const PropertyListEntry bitProperties[] = {
    {nullptr, nullptr, nullptr},
};

extern const FunctionListEntry crcFunctions[] = {
    {"crc8", crc_crc8},
    {"crc16", crc_crc16},
    {"crc32", crc_crc32},
    {nullptr, nullptr},
};

// Each polynomial pairs a getter with a setter that masks to that polynomial's own width.
extern const PropertyListEntry crcProperties[] = {
    {"polynom8", GetPolynom<polynom8>, SetPolynom<polynom8, 8>},
    {"polynom16", GetPolynom<polynom16>, SetPolynom<polynom16, 16>},
    {"polynom32", GetPolynom<polynom32>, SetPolynom<polynom32, 32>},
    {nullptr, nullptr, nullptr},
};

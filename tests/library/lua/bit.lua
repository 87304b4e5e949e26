-- bit: 32-bit words; operands are the low 32 bits of the truncated number.
local band, bor, bnot = bit["and"], bit["or"], bit["not"]
local cases = {
  -- function, arguments, result
  {bor, {0xF0, 0x0F}, 255},
  {band, {0xFF00, 0x0FF0}, 0x0F00},
  {bit.xor, {0xFF, 0x0F}, 0xF0},
  {bit.xor, {1.9, 0}, 1},
  {bit.nand, {-1, -1}, 0},
  {bit.nand, {0, 0}, 4294967295},
  {bit.nor, {0xF0, 0x0F}, 4294967040},
  {bit.xnor, {5, 5}, 4294967295},
  {bit.xnor, {0, 4294967295}, 0},
  {bnot, {0}, 4294967295},
  {bnot, {0xFFFF0000}, 0xFFFF},
  -- word values of negative, fractional and huge numbers
  {band, {2 ^ 32 + 5, 7}, 5},
  {band, {-1, 255}, 255},
  {band, {-1.5, 0xFFFFFFFF}, 4294967295},
  {band, {-2 ^ 32 - 1, 0xFFFFFFFF}, 4294967295},
  {band, {-2 ^ 31, 0xFFFFFFFF}, 2147483648},
  {bor, {2 ^ 53 + 2 ^ 33 + 6, 0}, 6},
  {bor, {2 ^ 64 + 2 ^ 40, 0}, 0},
  {bor, {1e300, 0}, 0},
  {bor, {"12", "3"}, 15},
  -- single bits
  {bit.get, {8, 3}, 1},
  {bit.get, {8, 2}, 0},
  {bit.get, {2 ^ 31, 31}, 1},
  {bit.get, {8, 3.9}, 1},
  {bit.set, {0, 31}, 2147483648},
  {bit.set, {1, 0}, 1},
  {bit.clear, {255, 7}, 127},
  {bit.toggle, {255, 0}, 254},
  {bit.toggle, {0, 4}, 16},
  -- shifts reduce the count modulo 32
  {bit.shl, {1, 31}, 2147483648},
  {bit.shl, {3, 31}, 2147483648},
  {bit.shl, {1, 32}, 1},
  {bit.shl, {1, 33}, 2},
  {bit.shl, {0xFFFFFFFF, 4}, 0xFFFFFFF0},
  {bit.shr, {4294967295, 28}, 15},
  {bit.shr, {256, 33}, 128},
  {bit.shr, {-1, 0}, 4294967295},
  -- reversal of the low n bits
  {bit.reverse, {1, 8}, 128},
  {bit.reverse, {11, 4}, 13},
  {bit.reverse, {1, 32}, 2147483648},
  {bit.reverse, {0xFF00, 8}, 0},
  {bit.reverse, {0x12345678, 32}, 0x1E6A2C48},
  {bit.reverse, {3, 1}, 1},
}
for i, case in ipairs(cases) do
  local result = case[1](unpack(case[2]))
  assert(result == case[3], "case " .. i .. ": expected " .. case[3] .. ", got " .. result)
end

expect_error("invalid bit number (valid range: 0 .. 31)", function() bit.get(8, 32) end)
expect_error("invalid bit number (valid range: 0 .. 31)", function() bit.set(0, -1) end)
expect_error("invalid bit number (valid range: 0 .. 31)", function() bit.clear(0, 2 ^ 32) end)
expect_error("invalid bit number (valid range: 0 .. 31)", function() bit.toggle(0, 40) end)
expect_error("parameter 2 must be greater than or equal to 0", function() bit.shr(1, -1) end)
expect_error("parameter 2 must be greater than or equal to 0", function() bit.shl(1, -1) end)
expect_error("Invalid number of bits. (Valid range: 1 .. 32)", function() bit.reverse(1, 0) end)
expect_error("Invalid number of bits. (Valid range: 1 .. 32)", function() bit.reverse(1, 33) end)
-- arguments are read in order before the range check
expect_error("bad argument #1 to 'get' (number expected, got string)", function() bit.get("x", 99) end)
expect_error("bad argument #2 to 'or' (number expected, got no value)", function() bit["or"](1) end)
expect_error("bad argument #2 to 'shl' (number expected, got boolean)", function() bit.shl(1, true) end)

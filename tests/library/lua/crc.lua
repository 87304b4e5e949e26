-- crc: reflected bitwise CRCs with the register exposed. Expected values are the
-- check values of the published CRC catalogue over the text 123456789.
local text = {49, 50, 51, 52, 53, 54, 55, 56, 57}

local function with_polynoms(p8, p16, p32, f)
  local saved = {crc.polynom8, crc.polynom16, crc.polynom32}
  crc.polynom8, crc.polynom16, crc.polynom32 = p8, p16, p32
  f()
  crc.polynom8, crc.polynom16, crc.polynom32 = saved[1], saved[2], saved[3]
end

with_polynoms(0x8C, 0xA001, 0xEDB88320, function()
  expect_equal(crc.crc8(0, text), 0xA1)                    -- CRC-8/MAXIM-DOW
  expect_equal(crc.crc16(0, text), 0xBB3D)                 -- CRC-16/ARC
  expect_equal(crc.crc16(65535, text), 0x4B37)             -- CRC-16/MODBUS
  expect_equal(crc.crc32(4294967295, text), 0x340BC6D9)    -- CRC-32/JAMCRC
  expect_equal(bit.xor(crc.crc32(4294967295, text), 4294967295), 0xCBF43926) -- CRC-32/ISO-HDLC
  expect_equal(crc.crc32(-1, text), 0x340BC6D9)            -- init as a word value

  -- results chain
  expect_equal(crc.crc16(crc.crc16(0, {49, 50, 51, 52}), {53, 54, 55, 56, 57}), 0xBB3D)
  local register = 0
  for _, byte in ipairs(text) do register = crc.crc8(register, byte) end
  expect_equal(register, 0xA1)

  -- a number is one byte: its low 8 bits
  expect_equal(crc.crc8(0, 49), crc.crc8(0, {49}))
  expect_equal(crc.crc8(0, 305), crc.crc8(0, {49}))
  expect_equal(crc.crc8(0, -1), crc.crc8(0, {255}))
  expect_equal(crc.crc8(0, 49.9), crc.crc8(0, {49}))
  expect_equal(crc.crc8(0, "49"), crc.crc8(0, {49}))
  expect_equal(crc.crc16(0, {"49", 50, 51, 52, 53, 54, 55, 56, 57}), 0xBB3D)
  -- init is reduced to the width
  expect_equal(crc.crc16(65535 + 65536 * 7, text), 0x4B37)
  expect_equal(crc.crc8(0, {}), 0)
  expect_equal(crc.crc16(0x1234, {}), 0x1234)
end)

-- other reflected polynomials of the catalogue
with_polynoms(0xE0, 0x8408, 0x82F63B78, function()
  expect_equal(crc.crc8(0xFF, text), 0xD0)                 -- CRC-8/ROHC
  expect_equal(crc.crc16(0, text), 0x2189)                 -- CRC-16/KERMIT
  expect_equal(crc.crc16(0xFFFF, text), 0x6F91)            -- CRC-16/MCRF4XX
  expect_equal(bit.xor(crc.crc32(0xFFFFFFFF, text), 0xFFFFFFFF), 0xE3069283) -- CRC-32/ISCSI
end)

-- writing the polynomials keeps their low bits
with_polynoms(0, 0, 0, function()
  crc.polynom16 = 0x18005
  expect_equal(crc.polynom16, 0x8005)
  crc.polynom8 = -1
  expect_equal(crc.polynom8, 255)
  crc.polynom8 = 130823.9 -- 0x1FF07 and a fraction
  expect_equal(crc.polynom8, 7)
  crc.polynom32 = -1
  expect_equal(crc.polynom32, 4294967295)
  crc.polynom32 = 2 ^ 32 + 0x04C11DB7
  expect_equal(crc.polynom32, 0x04C11DB7)
  crc.polynom16 = "4129"
  expect_equal(crc.polynom16, 4129)
end)

expect_error("parameter 2 must be a number or an array", function() crc.crc8(0, "x") end)
expect_error("parameter 2 must be a number or an array", function() crc.crc16(0) end)
expect_error("bad argument #2 to 'crc32' (number expected, got string)", function() crc.crc32(0, {1, "a"}) end)
expect_error("bad argument #1 to 'crc16' (number expected, got table)", function() crc.crc16({}, 1) end)
expect_error("bad argument #3 to '?' (number expected, got string)", function() crc.polynom8 = "x" end)

-- a failed call changes no polynomial
local before = crc.polynom16
pcall(function() crc.polynom16 = {} end)
expect_equal(crc.polynom16, before)

-- The location prefix written out literally: quoted trimmed line text, then LINE n.
local ok, err = pcall(function() return sys.nothing end)
expect_equal(err, '["local ok, err = pcall(function() return sys.nothing end)"] LINE 2: Table has no property or function "nothing".')

local function indented()
      return bit.get(8, 32)   
end
ok, err = pcall(indented)
expect_equal(err, '["return bit.get(8, 32)"] LINE 6: invalid bit number (valid range: 0 .. 31)')

-- the interpreter's own argument errors get the same prefix
ok, err = pcall(function() return math_ex.calc_fft("x", 1, {}) end)
expect_equal(err, '["ok, err = pcall(function() return math_ex.calc_fft("x", 1, {}) end)"] LINE 12: '
  .. "bad argument #1 to 'calc_fft' (number expected, got string)")

-- array.make: from start until a value reaches or passes stop.
local cases = {
  -- start, stop, step (nil: default), result
  {1, 10, 4, {1, 5, 9, 13}},
  {1, 10, 3, {1, 4, 7, 10}},
  {5, 1, nil, {5, 4, 3, 2, 1}},
  {0, 1, 0.25, {0, 0.25, 0.5, 0.75, 1}},
  {3, 3, nil, {3}},
  {3, 3, 0, {3}},
  {10, 1, 3, {10, 7, 4, 1}},
  {1, 10, -3, {1, 4, 7, 10}},
  {-1, 1, nil, {-1, 0, 1}},
  {0, 1, 1 / 0, {0, 1 / 0}},
  {"2", "4", "1", {2, 3, 4}},
  -- equal bounds give their one value, infinite ones too (the quotient is NaN)
  {1 / 0, 1 / 0, nil, {1 / 0}},
  {-1 / 0, -1 / 0, 2, {-1 / 0}},
  {1 / 0, 1 / 0, 0, {1 / 0}},
}
for _, case in ipairs(cases) do
  expect_list(array.make(case[1], case[2], case[3]), case[4])
end

-- values come from start + t * step, not from repeated addition
local tenths = array.make(0, 1, 0.1)
expect_equal(#tenths, 11)
for t = 0, 10 do expect_equal(tenths[t + 1], t * 0.1) end

-- the size limit
local big = array.make(0, 100000, 1)
expect_equal(#big, 100001)
expect_equal(big[100001], 100000)
expect_equal(big[54321], 54320)
local message = "too many values, step width may be to small"
expect_error(message, function() array.make(0, 100001, 1) end)
expect_error(message, function() array.make(1, 2, 0) end)
expect_error(message, function() array.make(0, 1, 1e-6) end)
-- bounds that are not numbers would never be reached
expect_error(message, function() array.make(0 / 0, 1) end)
expect_error(message, function() array.make(0, 0 / 0) end)
expect_error(message, function() array.make(0, 1, 0 / 0) end)
expect_error(message, function() array.make(0, 1 / 0) end)
expect_error("bad argument #2 to 'make' (number expected, got no value)", function() array.make(1) end)
expect_error("bad argument #3 to 'make' (number expected, got table)", function() array.make(1, 2, {}) end)

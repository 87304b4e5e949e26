-- math_ex.lin_reg, median_filter, mean_filter, mean.

-- regressions with closed-form answers: intercept, slope, correlation
local regressions = {
  {{1, 2, 3}, {2, 4, 6}, 0, 2, 1},
  {{1, 2, 3}, {5, 5, 5}, 5, 0, 1},
  {{0, 1, 2, 3}, {3, 1, -1, -3}, 3, -2, -1},
  {{1, 2, 3, 4, 5}, {2, 4, 5, 4, 5}, 2.2, 0.6, math.sqrt(0.6)},
  {{"1", 2}, {1, "3"}, -1, 2, 1},
}
for _, case in ipairs(regressions) do
  local intercept, slope, r = math_ex.lin_reg(case[1], case[2])
  assert(math.abs(intercept - case[3]) < 1e-12, intercept)
  assert(math.abs(slope - case[4]) < 1e-12, slope)
  assert(math.abs(r - case[5]) < 1e-12, r)
end
expect_error("invalid values, can not calculate linear regression", function() math_ex.lin_reg({1, 1, 1}, {1, 2, 3}) end)
expect_error("linear regression needs at least two points, table has only 1 points", function() math_ex.lin_reg({1}, {1}) end)
expect_error("linear regression needs at least two points, table has only 0 points", function() math_ex.lin_reg({}, {1, 2}) end)
expect_error("the number of points must be equal for linear regression (table 1 length : 2, table 2 length: 3)", function() math_ex.lin_reg({1, 2}, {1, 2, 3}) end)
expect_error("bad argument #2 to 'lin_reg' (number expected, got string)", function() math_ex.lin_reg({1, 2}, {1, "y"}) end)
expect_error("bad argument #1 to 'lin_reg' (table expected, got number)", function() math_ex.lin_reg(1, {}) end)

-- filters keep the length; the median leaves h values at each end unchanged
expect_list(math_ex.median_filter({5, 1, 9, 3, 7}, 3), {5, 5, 3, 7, 7})
expect_list(math_ex.median_filter({5, 1, 9, 3, 7}, 5), {5, 1, 5, 3, 7})
expect_list(math_ex.median_filter({5, 1, 9}, 1), {5, 1, 9})
expect_list(math_ex.median_filter({3, 1, 2}, 2.7), {3, 2, 2})
-- the ends pass their values through as given; inside a window a value is a number
local passthrough = {
  {{"5", 1, 9, 3, "7"}, 3, {"5", 5, 3, 7, "7"}},
  {{"5", "1", "9"}, 3, {"5", 5, "9"}},
  {{"4", "8", 1, 9, 3, "7", "0"}, 5, {"4", "8", 4, 7, 3, "7", "0"}},
  {{"2", "6"}, 1, {2, 6}},
}
for _, case in ipairs(passthrough) do
  expect_list(math_ex.median_filter(case[1], case[2]), case[3])
end
expect_list(math_ex.mean_filter({3, 6, 9}, 3), {4.5, 6, 7.5})
expect_list(math_ex.mean_filter({1, 2, 3, 4, 5, 6, 7}, 5), {2, 2.5, 3, 4, 5, 5.5, 6})
expect_list(math_ex.mean_filter({1, 2}, 1), {1, 2})
-- a NaN in the data must not upset the ordering: it counts as the largest value
local nan = 0 / 0
local filtered = math_ex.median_filter({1, nan, 3, 2, 5}, 3)
expect_list(filtered, {1, 3, 3, 3, 5})

-- long runs against the filters written out in Lua: every window, many times round
-- any buffer the filters keep; the mean must match a sum in index order exactly
local function median_reference(v, depth)
  local h, r = (depth - 1) / 2, {}
  for j = 1, #v do
    if j - h >= 1 and j + h <= #v then
      local w = {}
      for k = j - h, j + h do w[#w + 1] = v[k] end
      table.sort(w)
      r[j] = w[h + 1]
    else
      r[j] = v[j]
    end
  end
  return r
end
local function mean_reference(v, depth)
  local h, r = (depth - 1) / 2, {}
  for i = 1, #v do
    local first, last = math.max(1, i - h), math.min(#v, i + h)
    local sum = 0
    for k = first, last do sum = sum + v[k] end
    r[i] = sum / (last - first + 1)
  end
  return r
end
local long = {}
for i = 1, 200 do long[i] = math.sin(i * 1.7) * 1000 + i / 3 + ((i * 37) % 11) * 1e-9 end
for _, depth in ipairs({1, 3, 7, 31, 199}) do
  expect_list(math_ex.median_filter(long, depth), median_reference(long, depth))
  expect_list(math_ex.mean_filter(long, depth), mean_reference(long, depth))
end

-- depth checks in order: at least 1, at most n, odd; depth is rounded, ties to even
local depths = {
  {{1, 2, 3}, 0, "invalid filter depth (must be greater than 0)"},
  {{}, 0, "invalid filter depth (must be greater than 0)"},
  {{1, 2, 3}, 0.5, "invalid filter depth (must be greater than 0)"},
  {{1, 2, 3}, -1, "invalid filter depth (must be greater than 0)"},
  {{1, 2, 3}, 5, "invalid filter depth (must be less than number of points)"},
  {{1}, 2, "invalid filter depth (must be less than number of points)"},
  {{1, 2, 3}, 2, "invalid filter depth (must be odd)"},
  {{1, 2, 3}, 1.5, "invalid filter depth (must be odd)"},
  {{1, 2, 3}, 2.5, "invalid filter depth (must be odd)"},
  {{1, 2, 3, 4, 5}, 4.5, "invalid filter depth (must be odd)"},
}
for _, case in ipairs(depths) do
  expect_error(case[3], function() math_ex.median_filter(case[1], case[2]) end)
  expect_error(case[3], function() math_ex.mean_filter(case[1], case[2]) end)
end
expect_error("bad argument #1 to 'median_filter' (number expected, got string)", function() math_ex.median_filter({1, "x", 3}, 3) end)
expect_error("bad argument #1 to 'mean_filter' (number expected, got nil)", function() math_ex.mean_filter({1, nil, 3}, 3) end)
expect_error("bad argument #2 to 'mean_filter' (number expected, got no value)", function() math_ex.mean_filter({1}) end)
expect_error("bad argument #1 to 'median_filter' (table expected, got string)", function() math_ex.median_filter("x", 1) end)
-- the lowest-numbered bad value is reported, whichever window first holds it
expect_error("bad argument #1 to 'median_filter' (number expected, got string)", function() math_ex.median_filter({"a", 2, {}, 4, 5}, 3) end)
expect_error("bad argument #1 to 'mean_filter' (number expected, got boolean)", function() math_ex.mean_filter({true, 2, {}}, 3) end)
expect_error("bad argument #1 to 'median_filter' (number expected, got table)", function() math_ex.median_filter({1, 2, 3, 4, {}, 6, 7, "x"}, 5) end)
-- a value that only an end position passes through is still checked by its window
expect_error("bad argument #1 to 'median_filter' (number expected, got string)", function() math_ex.median_filter({1, 2, 3, "x"}, 3) end)

-- inputs are left alone
local input = {5, 1, 9, 3, 7}
math_ex.median_filter(input, 3)
math_ex.mean_filter(input, 3)
expect_list(input, {5, 1, 9, 3, 7})

-- mean over every value of the table
expect_equal(math_ex.mean({1, 2, 3, 4}), 2.5)
expect_equal(math_ex.mean({a = 1, b = 3}), 2)
local empty = math_ex.mean({})
assert(empty ~= empty, "mean of nothing is NaN")
expect_error("bad argument #1 to 'mean' (number expected, got table)", function() math_ex.mean({{}}) end)

-- array.extract: from start by step while inside 1..n, at most count values.
local five = {1, 2, 3, 4, 5}
local t = {}
local cases = {
  -- start, step, count, result
  {5, -2, nil, {5, 3, 1}},
  {2, 2, nil, {2, 4}},
  {2, 1, 2, {2, 3}},
  {1, nil, nil, {1, 2, 3, 4, 5}},
  {3, nil, nil, {3, 4, 5}},
  {1, 1, 0, {}},
  {1, 1, -5, {}},
  {4, -1, nil, {4, 3, 2, 1}},
  {1, 2147483647, nil, {1}},
  {5, -2147483648, nil, {5}},
  {2.9, 1.9, 2.9, {2, 3}},         -- truncated integers
  {-0.5 + 2, 3, nil, {1, 4}},
  {3, 0, 3, {3, 3, 3}},            -- a zero step with a count repeats
}
for _, case in ipairs(cases) do
  expect_list(array.extract(five, case[1], case[2], case[3]), case[4])
end
expect_list(array.extract({"a", t, false}, 1), {"a", t, false})

expect_error("start index is less than 1", function() array.extract({1, 2, 3}, 0) end)
expect_error("start index is less than 1", function() array.extract({1, 2, 3}, 0.9) end)
expect_error("start index is greater than array length", function() array.extract({1, 2, 3}, 4) end)
expect_error("start index is greater than array length", function() array.extract({}, 1) end)
expect_error("parameter 1 is not an array", function() array.extract(nil, 1) end)
expect_error("bad argument #2 to 'extract' (number expected, got no value)", function() array.extract({1}) end)
-- a zero step without a count would never end
expect_error("step width 0 needs a count of values", function() array.extract({1, 2, 3}, 2, 0) end)
expect_error("step width 0 needs a count of values", function() array.extract({1, 2, 3}, 2, 0.5) end)

-- a zero step with a count whose result cannot be held fails at once, before any work
expect_error("can not allocate memory (34359738352 bytes)", function() array.extract({1}, 1, 0, 2147483647) end)
expect_error("can not allocate memory (1600000000 bytes)", function() array.extract({1}, 1, 0, 1e8) end)
-- a large count over a short walk takes only what the walk reaches
expect_list(array.extract({7, 8, 9}, 1, 1, 2147483647), {7, 8, 9})
expect_list(array.extract({7, 8, 9}, 3, -1, 1e8), {9, 8, 7})

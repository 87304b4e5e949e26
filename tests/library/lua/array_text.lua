-- array.min/max, to_string/print, to_number.

expect_equal(array.min({}), 0)
expect_equal(array.max({}), 0)
expect_equal(array.max({3, 9, 4}), 9)
expect_equal(array.min({3, 9, 4}), 3)
expect_equal(array.max({-3, -9}), -3)
expect_equal(array.min({5, x = -7, 2}), -7)   -- every value, not only the sequence
expect_equal(array.max({"12", 3}), 12)
expect_error("bad argument #1 to 'min' (number expected, got string)", function() array.min({1, "a"}) end)
expect_error("bad argument #1 to 'max' (table expected, got number)", function() array.max(5) end)

-- "%g" with six digits, checked against the standard library's own "%g"
local values = {1, 2.5, 100, 100000, 1234567, 3.14159265, 0.5, -0.001234567, 1e-5, 1e100,
                123456.5, 999999.5, 0, -7}
local texts = {}
for i, v in ipairs(values) do texts[i] = string.format("%g", v) end
expect_equal(array.to_string(values), table.concat(texts, ","))
-- the same forms spelled out
expect_equal(array.to_string({1234567, 3.14159265, 1e-5, 1e100, 999999.5}), "1.23457e+06,3.14159,1e-05,1e+100,1e+06")
expect_equal(array.to_string({1 / 0, -1 / 0, 0 / 0, -(0 / 0)}), "inf,-inf,nan,nan")

-- separators: the first character when printable, otherwise the comma
local separators = {
  {nil, "1,2.5,100000"},
  {";", "1;2.5;100000"},
  {"; ", "1;2.5;100000"},
  {" ", "1 2.5 100000"},
  {"~", "1~2.5~100000"},
  {"", "1,2.5,100000"},
  {"\t", "1,2.5,100000"},
  {"\127", "1,2.5,100000"},
  {"\200", "1,2.5,100000"},
  {7, "172.57100000"},
}
for _, case in ipairs(separators) do
  expect_equal(array.to_string({1, 2.5, 100000}, case[1]), case[2])
end
expect_equal(array.to_string({}), "")
expect_equal(array.to_string({42}), "42")
expect_error("bad argument #1 to 'to_string' (number expected, got boolean)", function() array.to_string({1, true}) end)
expect_error("bad argument #2 to 'to_string' (string expected, got table)", function() array.to_string({1}, {}) end)

-- print writes the same text, a line break, and flushes
array.print({1, 2.5, 100000}, ";")
expect_equal(test_output(), "1;2.5;100000\n")
array.print({})
expect_equal(test_output(), "\n")
-- what was written before a failing value stays written
expect_error("bad argument #1 to 'print' (number expected, got string)", function() array.print({1, 2, "x"}) end)
expect_equal(test_output(), "1,2")

-- to_number: the longest decimal prefix; numbers pass through their 14-digit text
local conversions = {
  {"1.5", 1.5}, {2, 2}, {"x", 0}, {"12abc", 12}, {"abc", 0}, {" 2.5e3", 2500},
  {"\t\n-4", -4}, {"+3", 3}, {"-.5", -0.5}, {"5.", 5}, {".", 0}, {"-", 0},
  {"1e", 1}, {"1e+", 1}, {"1e-2x", 0.01}, {"0x10", 0}, {"inf", 0}, {"nan", 0},
  {"1e999", 1 / 0}, {"", 0}, {1 / 3, 0.33333333333333}, {123456789012345678, 1.2345678901235e17},
}
for _, case in ipairs(conversions) do
  local result = array.to_number({case[1]})
  assert(result[1] == case[2], tostring(case[1]) .. " gave " .. tostring(result[1]))
end
expect_list(array.to_number({"1.5", 2, "x"}), {1.5, 2, 0})
expect_list(array.to_number({}), {})
expect_error("bad argument #1 to 'to_number' (string expected, got boolean)", function() array.to_number({"1", true}) end)
expect_error("bad argument #1 to 'to_number' (string expected, got nil)", function() array.to_number({1, nil, 3}) end)
expect_error("bad argument #1 to 'to_number' (table expected, got string)", function() array.to_number("1") end)

-- string_ex.split: plain separators, empty pieces kept except after a final one.
local cases = {
  {"a,b,c", ",", {"a", "b", "c"}},
  {"a,,b", ",", {"a", "", "b"}},
  {",a", ",", {"", "a"}},
  {"a,b,", ",", {"a", "b"}},
  {",", ",", {""}},
  {"", ",", {}},
  {"a::b", "::", {"a", "b"}},
  {"a:::b", "::", {"a", ":b"}},
  {"abc", ",", {"abc"}},
  {"a.b", ".", {"a", "b"}},          -- no patterns
  {"a%b", "%", {"a", "b"}},
  {"AbA", "a", {"AbA"}},             -- case-sensitive
  {"a,b\0,c", ",", {"a", "b"}},      -- the text ends at a zero byte
  {"a\0b", "\0b", {"a"}},            -- so does the separator (it is empty)
  {12312, 2, {"1", "31"}},           -- numbers by their string form
  {"abc", "", {"abc"}},              -- an empty separator splits nothing
  {"", "", {}},
}
for _, case in ipairs(cases) do
  expect_list(string_ex.split(case[1], case[2]), case[3])
end

expect_error("bad argument #2 to 'split' (string expected, got no value)", function() string_ex.split("a") end)
expect_error("bad argument #1 to 'split' (string expected, got table)", function() string_ex.split({}, ",") end)

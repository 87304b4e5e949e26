-- array.add/sub/mul/div, reverse: new arrays, the element always the left operand.
local cases = {
  {array.add, {1, 2}, 3, {4, 5}},
  {array.add, {1, 2}, "3", {4, 5}},
  {array.add, {1, "x"}, 1, {2, 1}},
  {array.add, {1, {}, "2"}, 1, {2, 1, 3}},
  {array.add, {1, nil, 3}, 1, {2, 1, 4}},
  {array.sub, {5, 6}, 1, {4, 5}},
  {array.sub, {5, 6}, {1, 2}, {4, 4}},
  {array.mul, {2, 3}, {4, "5"}, {8, 15}},
  {array.mul, {}, 7, {}},
  {array.div, {2, 4}, 2, {1, 2}},
  {array.div, {1, 9}, {4, 3}, {0.25, 3}},
  {array.div, {}, {}, {}},
}
for _, case in ipairs(cases) do
  expect_list(case[1](case[2], case[3]), case[4])
end

-- arguments stay unchanged
local a = {1, 2, 3}
local sum = array.add(a, a)
expect_list(sum, {2, 4, 6})
expect_list(a, {1, 2, 3})
assert(sum ~= a)

expect_error("division by zero", function() array.div({}, 0) end)
expect_error("division by zero", function() array.div({1, 2}, "0") end)
expect_error("division by zero", function() array.div({1, 2}, {1, "x"}) end)
expect_error("division by zero", function() array.div({1, 2}, {1, 0}) end)
expect_error("the two arrays differs in length", function() array.add({1, 2}, {1}) end)
expect_error("the two arrays differs in length", function() array.div({1}, {0, 0}) end)
expect_error("parameter 2 is not an array or a number", function() array.add({1, 2}, true) end)
expect_error("parameter 2 is not an array or a number", function() array.mul({1, 2}, "x") end)
expect_error("parameter 2 is not an array or a number", function() array.sub({1, 2}) end)
expect_error("parameter 1 is not an array", function() array.add(5, 1) end)
expect_error("parameter 1 is not an array", function() array.div("x", 0) end)

-- reverse copies values of any type
local t = {}
expect_list(array.reverse({1, "b", t, true}), {true, t, "b", 1})
expect_list(array.reverse({}), {})
expect_list(array.reverse({7}), {7})
expect_error("parameter is not an array", function() array.reverse("x") end)
expect_error("parameter is not an array", function() array.reverse() end)

-- A vararg function with many fixed parameters, called with few arguments at every
-- stack depth: its frame needs room for the copied fixed parameters as well.
local names = {}
for i = 1, 190 do names[i] = "p" .. i end
local f = assert(loadstring("return function(" .. table.concat(names, ", ") ..
  ", ...) return p1, p190, select('#', ...) end"))()
local args = {}
for i = 1, 200 do args[i] = i end

local function at_depth(depth, n)
  if depth > 0 then
    local a, b, c = at_depth(depth - 1, n)
    return a, b, c
  end
  return f(unpack(args, 1, n))
end

for depth = 0, 300 do
  for _, n in ipairs({0, 1, 2, 189, 190, 195}) do
    local first, last, extra = at_depth(depth, n)
    assert(first == (n >= 1 and 1 or nil))
    assert(last == (n >= 190 and 190 or nil))
    assert(extra == math.max(0, n - 190))
  end
end
assert(select('#', unpack(args)) == 200)

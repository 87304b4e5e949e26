local function counter()
  local n = 0
  return function() n = n + 1 return n end
end
local sum = 0
for i = 1, 2000 do
  local c = counter()
  for j = 1, 20 do sum = sum + c() end
end
local function generator(limit)
  return coroutine.wrap(function()
    for i = 1, limit do coroutine.yield(i) end
  end)
end
local total = 0
for i = 1, 40 do
  for v in generator(1000) do total = total + v end
end
assert(sum == 2000 * 210 and total == 40 * 500500)

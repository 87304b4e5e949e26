local t = {}
for i = 1, 20000 do t[i] = (i * 7919) % 10007 end
table.sort(t)
local counts = {}
for i = 1, #t do
  local key = "k" .. (t[i] % 97)
  counts[key] = (counts[key] or 0) + 1
end
local total = 0
for _, v in pairs(counts) do total = total + v end
local copy = {}
for i = #t, 1, -1 do table.insert(copy, t[i]) end
assert(total == 20000 and #copy == 20000)

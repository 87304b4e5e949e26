local parts = {}
for i = 1, 5000 do parts[#parts + 1] = string.format("%d:%s", i, string.rep("ab", i % 7)) end
local text = table.concat(parts, ",")
local replaced, count = string.gsub(text, "ab", "ba")
local words = 0
for word in string.gmatch(replaced, "[^,]+") do
  if string.find(word, "ba", 1, true) then words = words + 1 end
end
local upper = string.upper(string.sub(text, 1, 20000))
assert(count > 0 and words > 0 and #upper == 20000)

-- The pattern matcher nests one call per optional item or capture; a pattern with
-- hundreds of thousands of them must end with an error, not overflow the C stack.
local subject = string.rep("a", 300000)
local deep = string.rep("a?", 300000)
local calls = {
  function() return string.find(subject, deep) end,
  function() return string.match(subject, deep) end,
  function() return string.gsub(subject, deep, "") end,
  function() for _ in string.gmatch(subject, deep) do end end,
  function() return string.find(subject, string.rep("(", 30) .. deep) end,
}
for i, call in ipairs(calls) do
  local ok, message = pcall(call)
  assert(not ok, i)
  assert(message:find("pattern too complex$"), message)
end

-- Patterns that nest less than the bound still match, long plain ones included.
assert(string.find(subject, string.rep("a?", 150)) == 1)
assert(string.find("x" .. subject, string.rep("a", 5000)) == 2)
assert(select(2, string.gsub(string.rep("ab", 1000), "a?b", "")) == 1000)
assert(string.match("key = value", "^(%w+)%s*=%s*(%w+)$") == "key")
-- The state is usable for further matching after the error.
assert(string.find(subject, "a*$") == 1)

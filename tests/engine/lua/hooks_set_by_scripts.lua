-- Hooks that scripts set through the debug library behave as published: the
-- interpreter's own stop and debugger hook must not change what they see.

-- Line events name the lines in the order they run.
local lines = {}
debug.sethook(function(event, line) lines[#lines + 1] = event .. line end, "l")
local a = 1
local b = a + 1
debug.sethook()
assert(table.concat(lines, " ") == "line7 line8 line9", table.concat(lines, " "))

-- A count hook of 1 fires before every instruction, one of 3 less often (the hook's
-- own instructions count too, as in the published interpreter).
local function countEvents(count)
  local events = 0
  local function work()
    local s = 0
    for i = 1, 200 do s = s + i end
    return s
  end
  debug.sethook(function(event) assert(event == "count") events = events + 1 end, "", count)
  work()
  debug.sethook()
  return events
end
local single, triple = countEvents(1), countEvents(3)
assert(single >= 2 * 200, single)  -- two instructions a pass at least
assert(triple > 0 and triple < single, single .. " against " .. triple)

-- Line and count events together, and what gethook reports.
local kinds = {line = 0, count = 0}
local function both(event) kinds[event] = kinds[event] + 1 end
debug.sethook(both, "l", 2)
local hook, mask, count = debug.gethook()
for i = 1, 10 do local x = i end
debug.sethook()
assert(hook == both and mask == "l" and count == 2, tostring(mask) .. " " .. tostring(count))
assert(kinds.line > 0 and kinds.count > 0)
assert(debug.gethook() == nil)

-- Call and return events pair up.
local calls, returns = 0, 0
local function leaf() return 1 end
debug.sethook(function(event)
  if event == "call" then calls = calls + 1 elseif event == "return" then returns = returns + 1 end
end, "cr")
leaf() leaf() leaf()
debug.sethook()
assert(calls >= 3 and returns >= 3 and math.abs(calls - returns) <= 1, calls .. " " .. returns)

-- An error raised inside a hook reaches the code that runs, where pcall catches it;
-- hooks set afterwards still run.
local raised = false
local ok, message = pcall(function()
  debug.sethook(function()
    if not raised then raised = true error("raised in a hook", 0) end
  end, "l")
  local never = 1
end)
debug.sethook()
assert(not ok and message == "raised in a hook", tostring(message))
local after = 0
debug.sethook(function() after = after + 1 end, "", 1)
local y = 1
debug.sethook()
assert(after > 0)

-- A hook belongs to one coroutine: set inside it, the main chunk does not see it;
-- set on it from outside, only its own lines are reported.
local seen = {}
local co = coroutine.create(function()
  debug.sethook(function(event, line) seen[#seen + 1] = line end, "l")
  coroutine.yield()
  local z = 1
end)
assert(coroutine.resume(co))
local mainLines = #seen
local w = 1
assert(#seen == mainLines, "the main chunk ran the coroutine's hook")
assert(coroutine.resume(co))
assert(#seen > mainLines)

local outside = {}
local target = coroutine.create(function() local p = 1 local q = 2 end)
debug.sethook(target, function(event, line) outside[#outside + 1] = line end, "l")
local v = 1
assert(#outside == 0)
assert(coroutine.resume(target))
assert(#outside > 0)
assert(debug.gethook() == nil)

-- An error inside a coroutine's hook ends that coroutine like any error in it.
local failing = coroutine.create(function()
  debug.sethook(function() error("hook in a coroutine", 0) end, "", 1)
  local never = 1
end)
local resumed, reason = coroutine.resume(failing)
assert(not resumed and reason == "hook in a coroutine", tostring(reason))
assert(coroutine.status(failing) == "dead")
print("hooks ok")

--! stop-after-ms: 200
local inner = coroutine.wrap(function() while true do end end)
local outer = coroutine.create(function() while true do pcall(inner) end end)
while true do coroutine.resume(outer) end

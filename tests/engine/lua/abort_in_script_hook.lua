--! stop-after-ms: 200
debug.sethook(function() while true do pcall(function() while true do end end) end end, "", 1000)
while true do end

--! stop-after-ms: 200
local ok = pcall(function() while true do end end)
print("pcall swallowed the stop")

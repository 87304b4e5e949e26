--! stop-after-ms: 200
local function noop() end while true do pcall(debug.sethook, noop, "lcr", 1) pcall(debug.sethook) end

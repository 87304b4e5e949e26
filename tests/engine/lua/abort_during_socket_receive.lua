--! stop-after-ms: 2500
--! stop-within-ms: 1300
local server = socket.tcp()
assert(server:bind("127.0.0.1", 0))
assert(server:listen(1))
local ip, port = server:getsockname()
local client = socket.tcp()
assert(client:connect(ip, port))
local peer = assert(server:accept())
while true do client:receive("*l") end

-- socket.tcp() and socket.udp() hold an IPv4 descriptor from the start, so options
-- set before bind take effect; tcp4/tcp6/udp4/udp6 stay available.
for _, make in ipairs({socket.tcp, socket.udp}) do
  local s = assert(make())
  assert(s:getfd() >= 0, "no descriptor before bind")
  assert(s:setoption("reuseaddr", true) == 1)
  s:close()
end

local server = socket.tcp()
assert(server:setoption("reuseaddr", true) == 1)
assert(server:bind("127.0.0.1", 0))
assert(server:listen(1))
local _, port = server:getsockname()
local client = assert(socket.tcp())
assert(client:connect("127.0.0.1", port))
local peer = assert(server:accept())
assert(client:send("ping\n"))
assert(peer:receive("*l") == "ping")
client:close() peer:close() server:close()

for _, name in ipairs({"tcp4", "tcp6", "udp4", "udp6"}) do
  assert(type(socket[name]) == "function", name)
end

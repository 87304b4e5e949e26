-- A limit of more than a second is waited out in slices, to its full length.
local server = socket.tcp()
assert(server:bind("127.0.0.1", 0))
assert(server:listen(1))
local ip, port = server:getsockname()
local client = socket.tcp()
assert(client:connect(ip, port))
local peer = assert(server:accept())
client:settimeout(2.5)
local started = socket.gettime()
local line, err = client:receive("*l")
local waited = socket.gettime() - started
assert(line == nil and err == "timeout", tostring(err))
assert(waited >= 2.4 and waited < 3.5, waited)

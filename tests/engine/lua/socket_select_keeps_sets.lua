-- socket.select without a limit waits in one-second slices; a slice that times out
-- must not narrow the sets: the connection arriving after 1.5 s is still seen.
local server = socket.tcp()
assert(server:bind("127.0.0.1", 0))
assert(server:listen(1))
local _, port = server:getsockname()
local helper = io.popen("bash -c 'sleep 1.5; echo hi > /dev/tcp/127.0.0.1/" .. port .. "'")
local started = socket.gettime()
local readable = socket.select({server}, nil)
assert(readable[1] == server)
assert(socket.gettime() - started > 1.2)
local peer = assert(server:accept())
assert(peer:receive("*l") == "hi")
helper:close()

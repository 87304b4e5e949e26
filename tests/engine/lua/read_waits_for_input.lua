--! input-after-ms: 400
--! input: "late\n12\n"
--! keep-input-open
local started = socket.gettime()
assert(io.read() == "late")
assert(socket.gettime() - started > 0.3)
assert(io.read("*n") == 12)

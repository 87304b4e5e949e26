--! keep-input-open
--! stop-after-ms: 300
--! stop-within-ms: 150
assert(io.read(0) == nil) -- nothing typed: answers at once
local line = io.read()
print("read went on", line)

--! input: "first line\n42 rest\n\nabcdefXYZ\n3.5\n-2\n1e5\nlast"
assert(io.read() == "first line")
assert(io.read(0) == "")            -- input is queued: an empty text, nothing consumed
assert(io.read("*n") == 42)
assert(io.read("*l") == " rest")
assert(io.read("*l") == "")
assert(io.read(3) == "abc")
local three, rest = io.read(3, "*l")
assert(three == "def" and rest == "XYZ")
assert(io.stdin:read("*n") == 3.5)  -- the line feed after the number is consumed
local sign, after = io.read("*n", "*l")
assert(sign == nil and after == nil) -- a lone sign is no number; reading stops there
assert(io.read("*l") == "-2")
assert(io.read("*n") == 1)          -- "1e" alone is no number: 1, leaving "e5"
assert(io.read("*l") == "e5")
assert(io.read("*a") == "last")     -- up to the end of the input
assert(io.read(0) == nil)
assert(io.read() == nil)
assert(io.read(5) == nil)
assert(io.read("*n") == nil)
assert(io.read("*a") == "")
assert(not pcall(io.read, "*x"))

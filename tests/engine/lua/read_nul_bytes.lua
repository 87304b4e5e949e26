--! input: "ab\0cd\nline2\n\0\n"
-- Console input passes byte for byte, NUL included: a NUL neither ends a line nor
-- joins it to the next.
local first = io.read("*l")
assert(first == "ab\0cd", string.format("%q", first))
assert(io.read("*l") == "line2")
assert(io.read("*l") == "\0")

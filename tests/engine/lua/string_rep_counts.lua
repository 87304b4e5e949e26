-- string.rep takes its count whole: a count beyond an int was cut to one, and 3.5e9
-- copies gave an empty string. A result longer than an int is refused at once.
local function refused(s, n)
  local ok, err = pcall(string.rep, s, n)
  return not ok and err:find("resulting string too large", 1, true) ~= nil
end
assert(refused("x", 3.5e9))
assert(refused("x", 2^31))
assert(refused("xx", 2^30)) -- 2^31 bytes, one more than an int holds
assert(refused("x", 1/0))
assert(refused("x", 2^63))
assert(string.rep("", 2^63) == "")
assert(string.rep("x", 0/0) == "")
assert(string.rep("x", -2^31) == "")
assert(string.rep("x", 0) == "")
assert(string.rep("ab", 2.9) == "abab")
assert(string.rep("abc", 1000) == ("abc"):rep(500) .. ("abc"):rep(500))
assert(#string.rep("abc", 1000) == 3000)

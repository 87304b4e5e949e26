-- sys.delay, sys.time, sys.time_str

local before = sys.time
sys.delay(0.2)
local slept = sys.time - before
assert(slept >= 0.19 and slept < 1.5, slept)

-- these return at once
for _, seconds in ipairs({0, -1, 0.0004, 0 / 0, -1 / 0}) do
  local start = sys.time
  sys.delay(seconds)
  assert(sys.time - start < 0.05, seconds)
end
expect_error("bad argument #1 to 'delay' (number expected, got string)", function() sys.delay("soon") end)
expect_error("bad argument #1 to 'delay' (number expected, got no value)", function() sys.delay() end)

-- seconds since the epoch, agreeing with the standard clock
assert(math.abs(sys.time - os.time()) <= 1)
expect_error("attempt to call field 'time' (a number value)", function() sys.time() end)

-- the local time, formatted like os.date with the same format
local format = "%H:%M:%S %Y-%m-%d"
local first = os.date(format)
local text = sys.time_str
local last = os.date(format)
assert(text == first or text == last, text)
local hours = text:match("^(%d%d):[0-5]%d:[0-6]%d %d%d%d%d%-[01]%d%-[0-3]%d$")
assert(hours and tonumber(hours) <= 23, text)

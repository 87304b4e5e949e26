-- Integer keys at the ends of the int range reach the array-part test of a table
-- lookup; the smallest one must not overflow when the index is formed.
local t = {10, 20, 30}
local smallest, largest = -2^31, 2^31 - 1
assert(t[smallest] == nil and t[largest] == nil)
t[smallest], t[largest] = "low", "high"
assert(t[smallest] == "low" and t[largest] == "high")
assert(t[1] == 10 and t[3] == 30 and #t == 3)
assert(rawget(t, smallest) == "low")

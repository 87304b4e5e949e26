-- Files other than the standard ones behave as published: their errors name the
-- io function and the script line that called it.
local writeName, readName = os.tmpname(), os.tmpname()
other = assert(io.open(writeName, "w"))
source = assert(io.open(readName, "r"))

local cases = {
  {"other:write({})", [=[["other:write({})"] LINE 1: bad argument #1 to 'write' (string expected, got table)]=]},
  {"local n = 1\nother:read('*x')", [=[["other:read('*x')"] LINE 2: bad argument #1 to 'read' (invalid format)]=]},
  {"other.lines(1)", [=[["other.lines(1)"] LINE 1: bad argument #1 to 'lines' (FILE* expected, got number)]=]},
  {"io.output(other) io.write(1, {})", [=[["io.output(other) io.write(1, {})"] LINE 1: bad argument #2 to 'write' (string expected, got table)]=]},
  {"io.input(source) io.read('*x')", [=[["io.input(source) io.read('*x')"] LINE 1: bad argument #1 to 'read' (invalid format)]=]},
  {"io.lines('/nonexistent/orvelle')", [=[["io.lines('/nonexistent/orvelle')"] LINE 1: bad argument #1 to 'lines' (/nonexistent/orvelle: No such file or directory)]=]},
}

for index, case in ipairs(cases) do
  local chunk = assert(loadstring(case[1]))
  local ok, message = pcall(chunk)
  io.output(io.stdout)
  io.input(io.stdin)
  assert(not ok, "case " .. index .. " raised no error")
  assert(message == case[2], "case " .. index .. ": " .. message)
end

-- and they still work as published
assert(other:write("kept ", 1.5) == true)
other:close()
io.input(readName)
assert(io.read("*a") == "")
-- the 1 before the bad argument of the io.write case was written before it failed
io.input(writeName)
assert(io.read("*l") == "1kept 1.5")
local lines = {}
for line in io.lines(writeName) do lines[#lines + 1] = line end
assert(#lines == 1 and lines[1] == "1kept 1.5")
io.input(io.stdin)
source:close()
os.remove(writeName)
os.remove(readName)

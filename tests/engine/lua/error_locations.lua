-- Each case runs a chunk loaded from its own text and compares the error message.
-- A case with pattern = true compares with string.find instead of equality.
local cases = {
  {"error('boom')", [=[["error('boom')"] LINE 1: boom]=]},
  {"local a = 1\n\n    error('boom')   \n", [=[["error('boom')"] LINE 3: boom]=]},
  {"error('boom', 0)", "boom"},
  {"error('boom', 1)", [=[["error('boom', 1)"] LINE 1: boom]=]},
  {"local function f()\n  error('boom', 2)\nend\nf()", [=[["f()"] LINE 4: boom]=]},
  {"error('far', 50)", [=[["???"] LINE ???: far]=]},
  {"error(select(2, pcall(error, 'in C', 1)), 0)", [=[["???"] LINE ???: in C]=]},
  {"error('crlf')\r\nlocal y = 2\r\n", [=[["error('crlf')"] LINE 1: crlf]=]},
  {"local y = 2\r\nerror('second')\r\n", [=[["error('second')"] LINE 2: second]=]},
  {"local x = nil + 1", [=[["local x = nil + 1"] LINE 1: attempt to perform arithmetic on a nil value]=]},
  {"local t = nil\nreturn t.x", [=[["return t.x"] LINE 2: attempt to index local 't' (a nil value)]=]},
  {"undefined_function()", [=[["undefined_function()"] LINE 1: attempt to call global 'undefined_function' (a nil value)]=]},
  {"return 1 < {}", [=[["return 1 < {}"] LINE 1: attempt to compare number with table]=]},
  {"return 'a' .. {}", [=[["return 'a' .. {}"] LINE 1: attempt to concatenate a table value]=]},
  {"local function r() return 1 + r() end\nr()", [=[^%["local function r%(%) return 1 %+ r%(%) end"%] LINE 1: stack overflow]=], pattern = true},
  {"string.rep()", [=[["string.rep()"] LINE 1: bad argument #1 to 'rep' (string expected, got no value)]=]},
  {"assert(false, 'nope')", [=[["assert(false, 'nope')"] LINE 1: nope]=]},
  {"setmetatable(1, {})", [=[["setmetatable(1, {})"] LINE 1: bad argument #1 to 'setmetatable' (table expected, got number)]=]},
  {"local co = coroutine.create(function() error('in coroutine') end)\nlocal ok, m = coroutine.resume(co)\nerror(m, 0)",
   [=[["local co = coroutine.create(function() error('in coroutine') end)"] LINE 1: in coroutine]=]},
}

for index, case in ipairs(cases) do
  local chunk = assert(loadstring(case[1]))
  local ok, message = pcall(chunk)
  assert(not ok, "case " .. index .. " raised no error")
  if case.pattern then
    assert(string.find(message, case[2]), "case " .. index .. ": " .. message)
  else
    assert(message == case[2], "case " .. index .. ": " .. message)
  end
end

-- Lexer and parser errors name the chunk as published, with "LINE" before the number.
local syntax = {
  {"x = = 1", nil, [=[[string "x = = 1"]:LINE 1: unexpected symbol near '=']=]},
  {"local a = 1\nx = = 2", nil, [=[[string "local a = 1..."]:LINE 2: unexpected symbol near '=']=]},
  {"x = 'abc", nil, [=[[string "x = 'abc"]:LINE 1: unfinished string near '<eof>']=]},
  {"x = = 1", "=console", [=[console:LINE 1: unexpected symbol near '=']=]},
  {"\nfor", "@script.lua", [=[script.lua:LINE 2: '<name>' expected near '<eof>']=]},
}
for index, case in ipairs(syntax) do
  local chunk, message = loadstring(case[1], case[2])
  assert(chunk == nil, "syntax case " .. index .. " loaded")
  assert(message == case[3], "syntax case " .. index .. ": " .. message)
end

-- debug.traceback writes "LINE n:" after the short source.
local trace = assert(loadstring("local function inner()\n  return debug.traceback('where')\nend\nreturn inner()"))()
local expected = 'where\nstack traceback:\n\t[string "local function inner()..."]:LINE 2: in function <[string "local function inner()..."]:1>'
assert(string.sub(trace, 1, #expected) == expected, trace)

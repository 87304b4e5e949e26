-- A binary chunk loads back whole however its bytes arrive: as one string, or from a
-- reader that hands them over a few at a time and runs the collector in between, while
-- the function being loaded may already have been traversed. The chunk holds many
-- constants, functions, line numbers, local and upvalue names.
local source = {}
for i = 1, 40 do
  source[#source + 1] = ("local v%d = %d.5 .. 'k%d'"):format(i, i, i)
end
source[#source + 1] = "local functions = {}"
for i = 1, 100 do
  source[#source + 1] = ("functions[%d] = function(x) return v%d .. v%d .. x end"):format(i, i % 40 + 1, i % 39 + 1)
end
source[#source + 1] = "local all = {}"
source[#source + 1] = "for i, f in ipairs(functions) do all[i] = f(i) end"
source[#source + 1] = "return table.concat(all, ','), #functions, select('#', ...)"
local main = assert(loadstring(table.concat(source, "\n"), "=pieces"))
local dumped = string.dump(main)
local expected = {main(1, 2)}

local function pieces(size)
  local position = 1
  return function()
    collectgarbage("step")
    local piece = dumped:sub(position, position + size - 1)
    position = position + size
    return piece
  end
end

local loaded = {assert(loadstring(dumped))}
for _, size in ipairs({1, 2, 3, 5, 7, 64, 1000, #dumped}) do
  loaded[#loaded + 1] = assert(load(pieces(size)))
end
collectgarbage()
for _, f in ipairs(loaded) do
  assert(string.dump(f) == dumped)
  local got = {f(1, 2)}
  assert(#got == #expected)
  for i = 1, #expected do
    assert(got[i] == expected[i], tostring(got[i]))
  end
end

-- Any chunk cut short ends with the loader's error, wherever the cut falls.
for length = 1, #dumped - 1, 7 do
  local f, message = loadstring(dumped:sub(1, length))
  assert(f == nil and message:find("precompiled chunk$"), length)
end

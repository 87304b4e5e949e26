-- The ten module objects: functions are plain fields, every other name goes
-- through the property list or fails.

local functions = {
  sys = {"delay"},
  bit = {"or", "and", "xor", "nand", "nor", "xnor", "not", "get", "set", "clear",
         "toggle", "shr", "shl", "reverse"},
  dia = {"new", "delete_all"},
  tab = {"clear", "set_size", "set_value", "set_row_values", "set_column_values", "save_csv"},
  gfx = {"set_size", "clear", "draw_pnt", "draw_line", "draw_circle", "draw_ellipse", "draw_rect",
         "draw_polygon", "fill_circle", "fill_ellipse", "fill_rect", "fill_polygon", "draw_text",
         "set_color", "set_fill_color", "begin_update", "end_update", "save_img"},
  vgfx = {"clear", "draw_line", "draw_circle", "draw_ellipse", "draw_rect", "draw_polygon",
          "fill_circle", "fill_ellipse", "fill_rect", "fill_polygon", "draw_text", "set_color",
          "set_fill_color", "save_svg", "save_img"},
  math_ex = {"calc_fft", "lin_reg", "median_filter", "mean_filter", "mean"},
  array = {"print", "make", "reverse", "mul", "div", "sub", "add", "extract", "max", "min",
           "to_string", "to_number"},
  crc = {"crc8", "crc16", "crc32"},
  string_ex = {"split"},
}

for name, list in pairs(functions) do
  local module = _G[name]
  assert(type(module) == "table", name)
  expect_equal(tostring(module), name)
  local meta = getmetatable(module)
  expect_equal(meta.table_name, name)
  assert(type(meta.__index) == "function" and type(meta.__newindex) == "function")
  assert(type(meta.prop_list) == "userdata" and type(meta.func_list) == "userdata")
  -- exactly the listed functions are fields, and properties are not
  local wanted = {}
  for _, f in ipairs(list) do
    wanted[f] = true
    assert(type(rawget(module, f)) == "function", name .. "." .. f)
  end
  for key in pairs(module) do
    assert(wanted[key], name .. " holds the unexpected field " .. tostring(key))
  end
end

-- print uses tostring too
print(bit)
expect_equal(test_output(), "bit\n")

-- read-only clock properties
assert(type(sys.time) == "number")
assert(type(sys.time_str) == "string")
assert(rawget(sys, "time") == nil)
expect_error("Can not write table property time because it is read only!", function() sys.time = 5 end)
expect_error("Can not write table property time_str because it is read only!", function() sys.time_str = "" end)

-- names that are neither functions nor properties, read and written
expect_error('Table has no property or function "nothing".', function() return sys.nothing end)
expect_error('Table has no property or function "nothing".', function() sys.nothing = 1 end)
expect_error('Table has no property or function "1".', function() return sys[1] end)
expect_error('Table has no property or function "0.5".', function() return math_ex[0.5] end)
expect_error('Table has no property or function "Time".', function() return sys.Time end)
expect_error('Table has no property or function "polynom".', function() return crc.polynom end)
expect_error('Table has no property or function "polynom8x".', function() return crc.polynom8x end)
-- the text stops at a zero byte, but the key does not match "time" for that
expect_error('Table has no property or function "time".', function() return sys["time\0x"] end)

-- keys that have no text at all
expect_error("Table has no property or function for a key of type boolean.", function() return sys[true] end)
expect_error("Table has no property or function for a key of type table.", function() sys[{}] = 1 end)
expect_error("Table has no property or function for a key of type function.", function() return bit[print] end)

-- a key far longer than the message buffer is reported whole
local long = string.rep("k", 5000)
expect_error('Table has no property or function "' .. long .. '".', function() return sys[long] end)

-- assigning to a function name replaces the field
local delay = sys.delay
sys.delay = print
assert(sys.delay == print)
sys.delay = delay

-- property values live outside the table
local saved = crc.polynom8
crc.polynom8 = 7
expect_equal(crc.polynom8, 7)
assert(rawget(crc, "polynom8") == nil)
crc.polynom8 = saved

-- rawset and rawget bypass the properties
rawset(sys, "extra", 3)
expect_equal(sys.extra, 3)
assert(rawget(bit, "nothing") == nil)

-- without a property list, unknown reads give nil and writes are dropped
getmetatable(tab).prop_list = nil
assert(tab.anything == nil)
tab.anything = 1
assert(rawget(tab, "anything") == nil)

-- only the library's own property lists are read as such: another pointer (here a
-- function list, whose entries are no getters and setters) counts as no list
for _, other in ipairs({getmetatable(crc).func_list, getmetatable(sys).func_list}) do
  getmetatable(sys).prop_list = other
  sys.crc8 = 1
  assert(sys.crc8 == nil and sys.delay ~= nil)
  assert(rawget(sys, "crc8") == nil)
end
-- nor when a script writes the interpreter's registry: neither a plain mark nor a
-- copy of what records a real list makes another pointer a property list
local registry = debug.getregistry()
local forged = getmetatable(crc).func_list
for _, mark in ipairs({true, registry[getmetatable(crc).prop_list]}) do
  registry[forged] = mark
  getmetatable(sys).prop_list = forged
  sys.crc8 = 1
  assert(sys.crc8 == nil and sys.delay ~= nil)
  assert(rawget(sys, "crc8") == nil)
end
registry[forged] = nil
getmetatable(sys).prop_list = getmetatable(crc).prop_list
crc.polynom8 = 9
expect_equal(sys.polynom8, 9)
crc.polynom8 = saved

-- the handlers called by hand on something that is not a module
local meta = getmetatable(sys)
assert(meta.__index(5, "x") == nil)
assert(type(meta.__tostring(5)) == "string")

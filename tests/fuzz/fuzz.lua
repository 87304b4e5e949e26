-- Calls every module function, property and diagram or curve method with random
-- arguments of every type, each call in pcall. Run by orvelle-run (scripts/fuzz.sh),
-- so the requests reach the real views. Settings come from the environment:
--   ORVELLE_FUZZ_CALLS      number of calls (default 2000)
--   ORVELLE_FUZZ_SEED       seed of the generator (default 1); the same seed makes
--                           the same calls
--   ORVELLE_FUZZ_MEMORY_MB  bound on the process's peak resident memory (default 1024)
--   ORVELLE_FUZZ_CALL_SECONDS  bound on one call's wall time (default 10)
--   ORVELLE_FUZZ_TRACE      when set, each call is written to stderr before it is made
-- A call that raises an error that is not a string, takes too long, or leaves the
-- process above the memory bound ends the run with "FUZZ FAILURE"; a crash ends the
-- process.

local calls = tonumber(os.getenv("ORVELLE_FUZZ_CALLS")) or 2000
local seed = tonumber(os.getenv("ORVELLE_FUZZ_SEED")) or 1
local memory_bound_kb = (tonumber(os.getenv("ORVELLE_FUZZ_MEMORY_MB")) or 1024) * 1024
local call_seconds = tonumber(os.getenv("ORVELLE_FUZZ_CALL_SECONDS")) or 10
local trace = os.getenv("ORVELLE_FUZZ_TRACE") ~= nil

-- Saved before anything can replace them.
local clock = socket.gettime
local pcall, type, tostring, select, pairs, ipairs = pcall, type, tostring, select, pairs, ipairs
local getmetatable, setmetatable, rawset = getmetatable, setmetatable, rawset
local format, rep, concat = string.format, string.rep, table.concat
local stderr = io.stderr

-- Park-Miller generator: deterministic on every platform, exact in doubles.
local state = seed % 2147483646 + 1
local function random_int(low, high)
  state = state * 16807 % 2147483647
  return low + state % (high - low + 1)
end
local function pick(list)
  return list[random_int(1, #list)]
end

-- Raised by the failing metamethods below: an error value that is not a string but
-- is the script's own, which may pass through a library call unchanged.
local sentinel = setmetatable({}, {__tostring = function() return "fuzz sentinel" end})
local function fail_metamethod() error(sentinel) end
local function fail_with_text() error("fuzz metamethod failed") end

local edge_numbers = {
  0, -0, 1, -1, 0.5, -0.5, 2.5, 3, 4, 7, 8, 31, 32, 33, 100, 255, 256, 1000, -1000,
  2^31 - 1, 2^31, -2^31, -2^31 - 1, 2^32, 2^32 + 5, 2^53, -2^53, 2^63, 1e15, 1e308, -1e308,
  1 / 0, -1 / 0, 0 / 0, 1e-300, 5e-324, -5e-324, 0.1, 1 / 3, 131072, 65535,
}

local long_text = rep("abc,", 16384)
local edge_strings = {
  "", "a", ",", "::", "x.png", "x.svg", "x.csv", "x.bmp", "x.nosuchformat", "red", "#00ff00",
  "no colour", "10", " 5 ", "0x10", "1e5", "-3", "nan", "inf", "a\0b", "\0", "%s%d%n",
  "\255\254", "sys", long_text, rep("9", 400),
}

local function random_number()
  local kind = random_int(1, 4)
  if kind == 1 then return pick(edge_numbers) end
  if kind == 2 then return random_int(-10, 50) end
  if kind == 3 then return random_int(-1000, 1000) / 8 end
  -- Sizes stay moderate: a table or image of a million cells is a fair request, but
  -- saved every few hundred calls it only makes the run slow.
  return random_int(0, 300)
end

local function random_string()
  if random_int(1, 3) == 1 then return tostring(random_number()) end
  return pick(edge_strings)
end

local function number_array(length)
  local t = {}
  for i = 1, length do t[i] = random_number() end
  return t
end

local random_value -- forward

local function random_table(depth)
  local kind = random_int(1, 14)
  if kind == 1 then return {} end
  if kind == 2 then return number_array(random_int(1, 8)) end
  if kind == 3 then return number_array(random_int(50, 1200)) end
  if kind == 4 then return {1, nil, 3, nil, 5} end
  if kind == 5 then return {[1] = 1, [100] = 2, x = 3, [0.5] = 4, [-1] = 5} end
  if kind == 6 then
    local t = {1, 2}
    t[3] = t
    t.self = t
    return t
  end
  if kind == 7 then
    return setmetatable({1, 2, 3}, {
      __index = fail_metamethod, __newindex = fail_metamethod, __len = fail_metamethod,
      __tostring = fail_metamethod, __eq = fail_metamethod, __lt = fail_metamethod,
      __le = fail_metamethod, __concat = fail_metamethod, __call = fail_metamethod,
      __unm = fail_with_text, __add = fail_with_text,
    })
  end
  if kind == 8 then
    local points = {}
    for i = 1, random_int(0, 12) do points[i] = {random_number(), random_number()} end
    return points
  end
  if kind == 9 then return {{0, 0}, {10, 0}, 5} end
  if kind == 10 then return {"1", "2.5", "x", "", "1e3"} end
  if kind == 11 then return {random_string(), random_number(), true} end
  if kind == 12 then
    return {diagram_name = random_string(), curve_name = random_string()}
  end
  if kind == 13 and depth < 2 then
    local t = {}
    for i = 1, random_int(1, 4) do t[i] = random_value(depth + 1) end
    return t
  end
  return setmetatable({}, {__index = function(_, key) return key end})
end

local light_pointers = {}
for _, name in ipairs({"sys", "crc", "gfx", "array"}) do
  local meta = getmetatable(_G[name])
  light_pointers[#light_pointers + 1] = meta.prop_list
  light_pointers[#light_pointers + 1] = meta.func_list
end

local threads = {
  coroutine.create(function() end),
  coroutine.create(function() coroutine.yield(1) end),
}

function random_value(depth)
  depth = depth or 0
  local kind = random_int(1, 20)
  if kind <= 7 then return random_number() end
  if kind <= 11 then return random_string() end
  if kind <= 15 then return random_table(depth) end
  if kind == 16 then return nil end
  if kind == 17 then return random_int(0, 1) == 1 end
  if kind == 18 then return pick({print, fail_metamethod, function() return 1 end}) end
  if kind == 19 then return pick(threads) end
  return pick({pick(light_pointers), newproxy(true), io.stdout})
end

-- What can be called: module functions, properties (read and written), names that
-- are neither, and the methods of diagram and curve objects.
local modules = {"sys", "bit", "dia", "tab", "gfx", "vgfx", "math_ex", "array", "crc", "string_ex"}
local properties = {
  sys = {"time", "time_str"},
  crc = {"polynom8", "polynom16", "polynom32"},
}
local targets = {}
for _, name in ipairs(modules) do
  local module = _G[name]
  local names = {}
  for key in pairs(module) do names[#names + 1] = key end
  table.sort(names)
  for _, key in ipairs(names) do
    targets[#targets + 1] = {kind = "function", module = name, key = key, fn = module[key]}
  end
  for _, key in ipairs(properties[name] or {}) do
    targets[#targets + 1] = {kind = "read", module = name, key = key}
    targets[#targets + 1] = {kind = "write", module = name, key = key}
  end
  targets[#targets + 1] = {kind = "read", module = name}
  targets[#targets + 1] = {kind = "write", module = name}
  targets[#targets + 1] = {kind = "metatable", module = name}
end
local diagram = dia.new("fuzz")
local curve = diagram:new_curve("fuzz")
for _, object in ipairs({diagram, curve}) do
  local names = {}
  for key, value in pairs(object) do
    if type(value) == "function" then names[#names + 1] = key end
  end
  table.sort(names)
  for _, key in ipairs(names) do
    targets[#targets + 1] = {kind = "method", object = object, key = key, fn = object[key]}
  end
end

-- Some requests are fair but only slow: a delay is a wait the script asked for, and
-- a table or image of millions of cells takes seconds to save. Such arguments are
-- cut to a moderate size; the edges that matter (2^31, inf, NaN, negatives, strings,
-- tables) stay as they are.
local function cut_numbers(limit, first, last, ceiling)
  return function(args)
    for i = first, last do
      local value = tonumber(args[i])
      if value and value > limit and not (ceiling and value >= ceiling) then args[i] = limit end
    end
  end
end
local argument_cuts = {
  ["sys.delay"] = cut_numbers(0.001, 1, 1),
  ["tab.set_size"] = cut_numbers(1000, 1, 2, 2^31 - 1),
  ["gfx.set_size"] = cut_numbers(2000, 1, 2, 2^31 - 1),
  ["vgfx.save_img"] = cut_numbers(2000, 2, 3, 2^31 - 1),
}

local function describe(value)
  local kind = type(value)
  if kind == "string" then
    if #value > 40 then return format("<string of %d bytes>", #value) end
    return format("%q", value)
  end
  if kind == "number" then return format("%.17g", value) end
  if kind == "table" then
    local ok, n = pcall(function() return #value end)
    return format("<table #%s>", ok and tostring(n) or "?")
  end
  return "<" .. kind .. ">"
end

local function describe_call(target, args, count)
  local parts = {}
  for i = 1, count do parts[i] = describe(args[i]) end
  local name = target.module and (target.module .. "." .. tostring(target.key or "?"))
    or ("object." .. target.key)
  return format("%s %s(%s)", target.kind, name, concat(parts, ", "))
end

local function peak_resident_kb()
  local status = io.open("/proc/self/status")
  if not status then return 0 end
  local text = status:read("*a")
  status:close()
  return tonumber(text:match("VmHWM:%s*(%d+)")) or 0
end

local function failure(index, description, what)
  error(format("FUZZ FAILURE at call %d (seed %d): %s: %s", index, seed, description, what), 0)
end

local random_keys = {"nothing", "", 1, 0.5, true, "time\0x", "crc8", "delay", "polynom"}

local function make_call(target, args, count)
  local kind = target.kind
  if kind == "function" or kind == "method" then
    local cut = target.module and argument_cuts[target.module .. "." .. target.key]
    if cut then cut(args) end
    if kind == "method" and random_int(1, 4) > 1 then
      -- mostly on its own object, sometimes on anything
      return pcall(target.fn, target.object, unpack(args, 1, count))
    end
    return pcall(target.fn, unpack(args, 1, count))
  end
  local module = _G[target.module]
  if kind == "read" then
    local key = target.key or pick(random_keys)
    return pcall(function() return module[key] end)
  end
  if kind == "write" then
    local key = target.key or pick(random_keys)
    if type(rawget(module, key)) == "function" then key = "nothing" end
    return pcall(function() module[key] = args[1] end)
  end
  -- the module's metatable pointed at another list, or at no list, for one access
  local meta = getmetatable(module)
  local saved = meta.prop_list
  meta.prop_list = pick({pick(light_pointers), nil, 5, "prop_list", {}})
  local ok, err = pcall(function()
    local key = pick({"time", "polynom8", "crc8", "delay", "nothing", "set_size"})
    local _ = module[key]
    if rawget(module, key) == nil then module[key] = args[1] end
  end)
  meta.prop_list = saved
  return ok, err
end

local args = {}
local started = clock()
for index = 1, calls do
  local target = pick(targets)
  local count = random_int(0, 5)
  for i = 1, 5 do args[i] = nil end
  for i = 1, count do args[i] = random_value() end
  local description = trace and describe_call(target, args, count)
  if trace then stderr:write("call ", index, ": ", description, "\n") end
  local before = clock()
  local results = {make_call(target, args, count)}
  local took = clock() - before
  if trace then stderr:write("  peak ", peak_resident_kb(), " kB\n") end
  if not results[1] and type(results[2]) ~= "string" and results[2] ~= sentinel then
    failure(index, description or describe_call(target, args, count),
            "error value of type " .. type(results[2]))
  end
  if took > call_seconds then
    failure(index, description or describe_call(target, args, count),
            format("took %.1f s", took))
  end
  if index % 256 == 0 or index == calls then
    local peak = peak_resident_kb()
    if peak > memory_bound_kb then
      failure(index, description or describe_call(target, args, count),
              format("peak resident memory %d MB", math.floor(peak / 1024)))
    end
  end
  results = nil
  -- Keep scripts' own garbage from counting against the bound.
  if index % 64 == 0 then collectgarbage() end
end
print(format("fuzz: %d calls, seed %d, %.1f s, peak resident memory %d MB",
             calls, seed, clock() - started, peak_resident_kb() / 1024))

-- Loaded before every fixture. Library errors carry the location of the Lua line
-- that made the call: ["<line text, trimmed>"] LINE <n>: <message>.

-- Line n of a chunk's source text, without surrounding white space.
function source_line(source, n)
  local count = 0
  for line in (source .. "\n"):gmatch("([^\n]*)\n") do
    count = count + 1
    if count == n then
      return (line:gsub("^%s+", ""):gsub("%s+$", ""))
    end
  end
end

-- Calls f, a function written on one line, and requires it to fail with `message`
-- located at that line.
function expect_error(message, f)
  local ok, err = pcall(f)
  if ok then
    error("no error, expected: " .. message, 2)
  end
  local info = debug.getinfo(f, "S")
  local expected = '["' .. source_line(info.source, info.linedefined) .. '"] LINE '
    .. info.linedefined .. ': ' .. message
  if err ~= expected then
    error("expected error:\n  " .. expected .. "\ngot:\n  " .. tostring(err), 2)
  end
end

local function describe(list)
  local parts = {}
  for i = 1, #list do
    local v = list[i]
    parts[i] = type(v) == "string" and string.format("%q", v) or tostring(v)
  end
  return "{" .. table.concat(parts, ", ") .. "}"
end

-- Requires the arrays to hold the same values at 1..n (within tolerance, if given)
-- and nothing beyond n.
function expect_list(actual, expected, tolerance)
  local ok = type(actual) == "table" and #actual == #expected and actual[#expected + 1] == nil
  for i = 1, ok and #expected or 0 do
    local a, e = actual[i], expected[i]
    if tolerance and type(a) == "number" and type(e) == "number" then
      ok = ok and math.abs(a - e) <= tolerance
    else
      ok = ok and (a == e or (a ~= a and e ~= e))
    end
  end
  if not ok then
    error("expected " .. describe(expected) .. ", got "
      .. (type(actual) == "table" and describe(actual) or tostring(actual)), 2)
  end
end

function expect_equal(actual, expected)
  if actual ~= expected then
    error("expected " .. tostring(expected) .. ", got " .. tostring(actual), 2)
  end
end

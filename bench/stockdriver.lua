-- Times one program on a stand-alone interpreter: CPU milliseconds per run.
-- usage: lua5.1 stockdriver.lua PROGRAM.lua MIN_SECONDS [RUNS]
-- With RUNS it makes exactly that many runs, for counting instructions.
local path, minSeconds, fixedRuns = arg[1], tonumber(arg[2]), tonumber(arg[3])
local chunkText = assert(io.open(path)):read("*a")
local runs, started = 0, os.clock()
repeat
  assert(loadstring(chunkText))()
  collectgarbage("collect")
  runs = runs + 1
until (fixedRuns and runs >= fixedRuns) or (not fixedRuns and os.clock() - started >= minSeconds)
print(string.format("%.6f", (os.clock() - started) * 1000 / runs))

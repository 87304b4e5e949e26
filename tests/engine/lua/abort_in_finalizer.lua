--! stop-after-ms: 200
local guard = newproxy(true)
getmetatable(guard).__gc = function() while true do end end
guard = nil
collectgarbage()
print("the finalizer ended")

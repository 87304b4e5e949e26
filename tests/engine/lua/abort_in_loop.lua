--! stop-after-ms: 200
while true do end

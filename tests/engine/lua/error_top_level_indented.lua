-- The message quotes the line without its indentation.
local function fail()
    error('boom')
end
fail()

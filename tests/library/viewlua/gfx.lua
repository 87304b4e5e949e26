-- gfx: truncated coordinates, colour forms, polygons, and the one request each sends.
gfx.set_size(640.9, -0.5)
gfx.clear()
gfx.draw_pnt(1.9, -1.9)
gfx.draw_line(0.9, 1.9, -2.7, 10)
gfx.draw_circle(50, 50, 10)
gfx.draw_ellipse(1, 2, 3, 4)
gfx.draw_rect(0, 0, 20, 10)
gfx.fill_circle(5.5, 6.5, 7.5)
gfx.fill_ellipse(1, 2, 3, 4)
gfx.fill_rect(-1, -2, 0, 0)
gfx.draw_text(10.2, 20.8, "hello")
gfx.draw_text(0, 0, 42)
gfx.begin_update()
gfx.end_update()
gfx.end_update()
gfx.save_img("pic.png")
expect_list(sent(), {
  "GfxSetSize 640 0", "GfxClear", "GfxDrawPoint 1 -1", "GfxDrawLine 0 1 -2 10",
  "GfxDrawCircle 50 50 10", "GfxDrawEllipse 1 2 3 4", "GfxDrawRect 0 0 20 10",
  "GfxFillCircle 5 6 7", "GfxFillEllipse 1 2 3 4", "GfxFillRect -1 -2 0 0",
  "GfxDrawText 10 20 hello", "GfxDrawText 0 0 42",
  "GfxBeginUpdate", "GfxEndUpdate", "GfxEndUpdate", "GfxSaveImg pic.png"})

-- colours: components are rounded to even and not range-checked
gfx.set_color(200.5, 0, 0)
gfx.set_color(201.5, 0, 0)
gfx.set_color("10", "20", "30")
gfx.set_color(300, -1, 0)
gfx.set_color("red")
gfx.set_fill_color("#00ff00")
gfx.set_fill_color(0, 255, 0)
gfx.set_color("no such colour")
expect_list(sent(), {
  "GfxSetColor 200 0 0", "GfxSetColor 202 0 0", "GfxSetColor 10 20 30", "GfxSetColor 300 -1 0",
  'GfxSetColor "red"', 'GfxSetFillColor "#00ff00"', "GfxSetFillColor 0 255 0", 'GfxSetColor "no such colour"'})
expect_error("bad argument #1 to 'set_color' (string expected, got table)", function() gfx.set_color({}) end)
expect_error("bad argument #2 to 'set_fill_color' (number expected, got no value)", function() gfx.set_fill_color(1) end)
expect_error("bad argument #3 to 'set_color' (number expected, got string)", function() gfx.set_color(1, 2, "blue") end)

-- the first argument that is not a number is the one reported; nothing is sent
expect_error("bad argument #2 to 'draw_line' (number expected, got string)", function() gfx.draw_line(1, "a", {}, 4) end)
expect_error("bad argument #3 to 'draw_text' (string expected, got no value)", function() gfx.draw_text(1, 2) end)
expect_error("bad argument #1 to 'save_img' (string expected, got boolean)", function() gfx.save_img(false) end)
expect_list(sent(), {})

gfx.draw_polygon({{0, 0}, {10, 0}, {5, 8}})
gfx.fill_polygon({})
gfx.fill_polygon({{1.9, -1.9, 99}})
expect_list(sent(), {"GfxDrawPolygon 0,0 10,0 5,8", "GfxFillPolygon ", "GfxFillPolygon 1,-1"})
expect_error("bad argument #1 to 'draw_polygon' (table expected, got number)", function() gfx.draw_polygon({{0, 0}, 5}) end)
expect_error("bad argument #1 to 'fill_polygon' (number expected, got nil)", function() gfx.fill_polygon({{0, 0}, {1}}) end)
expect_error("bad argument #1 to 'draw_polygon' (table expected, got no value)", function() gfx.draw_polygon() end)
expect_list(sent(), {})

-- a metatable on a point is bypassed: entries are read raw
local point = setmetatable({}, {__index = function() return 7 end})
expect_error("bad argument #1 to 'draw_polygon' (number expected, got nil)", function() gfx.draw_polygon({point}) end)

-- sizes: a bitmap beyond 16384 pixels a side or 2^25 pixels in all is refused in the
-- script and sends nothing; the largest allowed ones and sizes of no bitmap pass
gfx.set_size(16384, 2048)
gfx.set_size(1, 16384)
gfx.set_size(-30000, 30000)
expect_list(sent(), {"GfxSetSize 16384 2048", "GfxSetSize 1 16384", "GfxSetSize -30000 30000"})
local too_large = "pixels is too large: at most 16384 pixels a side and 33554432 in all"
expect_error("a bitmap of 30000 x 30000 " .. too_large, function() gfx.set_size(30000, 30000) end)
expect_error("a bitmap of 16385 x 1 " .. too_large, function() gfx.set_size(16385, 1) end)
expect_error("a bitmap of 8192 x 4097 " .. too_large, function() gfx.set_size(8192, 4097) end)
expect_error("a bitmap of 2147483647 x 2 " .. too_large, function() gfx.set_size(2^40, 2) end)
expect_list(sent(), {})

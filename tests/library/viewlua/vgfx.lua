-- vgfx: real coordinates, colour forms, optional image size, one request per call.
vgfx.clear()
vgfx.draw_line(0.25, 0.5, 10.75, 3)
vgfx.draw_circle(-1.5, 2, 0.125)
vgfx.draw_ellipse(1, 2, 3.5, 4)
vgfx.draw_rect(0, 0, -20, 10)
vgfx.fill_circle(0, 0, 10)
vgfx.fill_ellipse(1, 2, 3, 4)
vgfx.fill_rect(0.5, 1.5, 20, 10)
vgfx.draw_text(10, 20.5, "label")
vgfx.draw_text(1, 2, 3)
vgfx.save_svg("drawing.svg")
expect_list(sent(), {
  "VecGfxClear", "VecGfxDrawLine 0.25 0.5 10.75 3", "VecGfxDrawCircle -1.5 2 0.125",
  "VecGfxDrawEllipse 1 2 3.5 4", "VecGfxDrawRect 0 0 -20 10", "VecGfxFillCircle 0 0 10",
  "VecGfxFillEllipse 1 2 3 4", "VecGfxFillRect 0.5 1.5 20 10", "VecGfxDrawText 10 20.5 label",
  "VecGfxDrawText 1 2 3", "VecGfxSaveSvg drawing.svg"})

vgfx.save_img("a.png")
vgfx.save_img("a.png", 640)
vgfx.save_img("a.png", nil, 480)
vgfx.save_img("a.png", 640.5, 480)
vgfx.save_img("a.png", 0, -5)
expect_list(sent(), {
  "VecGfxSaveImg a.png 1280 1024", "VecGfxSaveImg a.png 640 1024", "VecGfxSaveImg a.png 1280 480",
  "VecGfxSaveImg a.png 640 480", "VecGfxSaveImg a.png 0 -5"})
expect_error("bad argument #2 to 'save_img' (number expected, got string)", function() vgfx.save_img("a.png", "wide") end)
-- an export beyond 16384 pixels a side or 2^25 pixels in all is refused in the script
vgfx.save_img("a.png", 16384, 2048)
expect_list(sent(), {"VecGfxSaveImg a.png 16384 2048"})
expect_error("a bitmap of 40000 x 40000 pixels is too large: at most 16384 pixels a side and 33554432 in all",
  function() vgfx.save_img("a.png", 40000, 40000) end)
expect_list(sent(), {})

vgfx.draw_polygon({{0.5, 0}, {10, 0.5}, {5, 8.25}})
vgfx.fill_polygon({})
vgfx.set_fill_color("#00ff00")
vgfx.set_fill_color(0, 255, 0)
vgfx.set_color(0.5, 1.5, 2.5)
vgfx.set_color("navy")
expect_list(sent(), {
  "VecGfxDrawPolygon 0.5,0 10,0.5 5,8.25", "VecGfxFillPolygon ", 'VecGfxSetFillColor "#00ff00"',
  "VecGfxSetFillColor 0 255 0", "VecGfxSetColor 0 2 2", 'VecGfxSetColor "navy"'})

expect_error("bad argument #1 to 'fill_polygon' (table expected, got string)", function() vgfx.fill_polygon({{1, 2}, "3,4"}) end)
expect_error("bad argument #1 to 'set_color' (string expected, got no value)", function() vgfx.set_color() end)
expect_error("bad argument #4 to 'draw_rect' (number expected, got no value)", function() vgfx.draw_rect(1, 2, 3) end)
expect_list(sent(), {})

-- Draws on the Graphic page: a colour wheel of filled circles, a grid of points
-- drawn in one batch, outlines and text; saves the picture as graphic.png.
gfx.set_size(400, 300)
gfx.clear()

gfx.begin_update()
gfx.set_color(200, 200, 200)
for x = 0, 399, 10 do
  for y = 0, 299, 10 do
    gfx.draw_pnt(x, y)
  end
end
gfx.end_update()

for i = 0, 11 do
  local angle = i / 12 * 2 * math.pi
  local x = 130 + 80 * math.cos(angle)
  local y = 150 + 80 * math.sin(angle)
  gfx.set_color("black")
  gfx.set_fill_color(math.floor(127 + 127 * math.cos(angle)),
                     math.floor(127 + 127 * math.sin(angle)), 160)
  gfx.fill_circle(x, y, 22)
end

gfx.set_color("navy")
gfx.draw_rect(260, 40, 120, 80)
gfx.set_fill_color("gold")
gfx.fill_polygon({{270, 250}, {320, 150}, {370, 250}})
gfx.draw_ellipse(320, 200, 50, 20)
gfx.set_color("darkred")
gfx.draw_line(0, 299, 399, 0)
gfx.draw_text(268, 85, "Orvelle gfx")
gfx.save_img("graphic.png")
print("graphic.png written")

-- Builds a small vector drawing on the Vector Graphic page and saves it as
-- vector.svg and as a 640 x 480 vector.png.
vgfx.clear()
vgfx.set_color("steelblue")
for i = 0, 9 do
  vgfx.draw_circle(100 + i * 12, 100, 10 + i * 6)
end
vgfx.set_color(0, 0, 0)
vgfx.set_fill_color("orange")
vgfx.fill_rect(260, 40, 90, 60)
vgfx.set_fill_color(60, 180, 75)
vgfx.fill_polygon({{260, 180}, {305, 120}, {350, 180}})
vgfx.set_color("purple")
vgfx.draw_ellipse(305, 220, 45, 15)
vgfx.draw_line(20, 240, 380, 240)
vgfx.draw_text(20, 245, "Orvelle vgfx")
vgfx.save_svg("vector.svg")
vgfx.save_img("vector.png", 640, 480)
print("vector.svg and vector.png written")

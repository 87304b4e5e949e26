-- Plots a damped oscillation and its envelope on the Diagram page, with the
-- energy on the second value axis, whose logarithmic scale shows its decay as a
-- straight line; saves diagram.png and diagram.csv.
dia.delete_all()
local d = dia.new("Damped oscillation")
d:set_axis_labels("time / s", "amplitude", "energy")
d:set_log_scale("y2", true)
local signal = d:new_curve("signal")
local envelope = d:new_curve("envelope")
local energy = d:new_curve("energy", 2)

local t, y, e = {}, {}, {}
for i = 0, 200 do
  local time = i / 20
  t[#t + 1] = time
  y[#y + 1] = math.exp(-time / 4) * math.cos(2 * time)
  e[#e + 1] = math.exp(-time / 2)
end
signal:set_data(t, y)
energy:set_data(t, e)
for i = 0, 10 do
  envelope:append_data(i, math.exp(-i / 4))
end

d:save_img("diagram.png")
d:save_csv("diagram.csv")
print("diagram.png and diagram.csv written")

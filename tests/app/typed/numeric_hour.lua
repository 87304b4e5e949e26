-- A first hour with the workbench: a noisy signal, its spectrum, a median
-- filter, two diagrams, a table, and the results saved as SVG and CSV.
local rate, points, tone = 1000, 1024, 50
math.randomseed(7)

local function noisy_sine(n)
  local signal = {}
  for i = 1, n do
    local t = (i - 1) / rate
    signal[i] = math.sin(2 * math.pi * tone * t)
    if math.random() < 0.05 then
      signal[i] = signal[i] + (math.random() - 0.5) * 8
    else
      signal[i] = signal[i] + (math.random() - 0.5) * 0.2
    end
  end
  return signal
end

local function peak_of(amplitude, frequency)
  local best, at = 0, 0
  for k = 2, #amplitude do
    if amplitude[k] > best then
      best, at = amplitude[k], frequency[k]
    end
  end
  return at, best
end

local raw = noisy_sine(points)
local filtered = math_ex.median_filter(raw, 5)
local amplitude, frequency = math_ex.calc_fft(points, rate, filtered)
local at, best = peak_of(amplitude, frequency)
print(string.format("peak at %.1f Hz, amplitude %.3f", at, best))

local time = {}
for i = 1, points do
  time[i] = (i - 1) / rate
end

local signals = dia.new("Signal")
signals:new_curve("raw"):set_data(time, raw)
signals:new_curve("median 5"):set_data(time, filtered)
local spectrum = dia.new("Spectrum")
spectrum:new_curve("amplitude"):set_data(frequency, amplitude)

tab.set_size(21, 3)
tab.set_row_values(1, {"Hz", "amplitude", "dB"})
for k = 1, 20 do
  local db = 20 * math.log10(amplitude[k] + 1e-12)
  tab.set_row_values(k + 1, {frequency[k], amplitude[k], db})
end

repeat
  points = points - 1
until points % 2 == 0

spectrum:save_svg(os.tmpname() .. ".svg")
tab.save_csv(os.tmpname() .. ".csv")

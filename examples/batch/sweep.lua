-- One run of a parameter sweep: how well a median filter of depth DEPTH cleans a
-- 50 Hz sine that carries random spikes. The signal's seed is fixed, so every run
-- sees the same noise and only the depth changes the result.
--
--   orvelle-run sweep.lua DEPTH [RESULTS]
--
-- Prints one line to standard output: the depth and the signal-to-noise ratio of
-- the filtered signal's spectrum, in dB. With a folder RESULTS, also writes the
-- spectrum to RESULTS/depth-DEPTH.csv. An even or missing depth is an error: the
-- run writes it to standard error and exits with status 1.

local depth = tonumber(arg[1])
local results = arg[2]
if not depth then
  error("usage: orvelle-run sweep.lua DEPTH [RESULTS], DEPTH an odd number", 0)
end

local rate, points, tone = 1024, 1024, 50
math.randomseed(42)
local signal = {}
for n = 1, points do
  signal[n] = math.sin(2 * math.pi * tone * (n - 1) / rate)
  if math.random() < 0.05 then
    signal[n] = signal[n] + (math.random() - 0.5) * 20
  end
end

local filtered = math_ex.median_filter(signal, depth)
local amplitude, frequency = math_ex.calc_fft(points, rate, filtered)

local peak, noise = 0, 0
for k = 1, #amplitude do
  if frequency[k] == tone then
    peak = amplitude[k]
  else
    noise = noise + amplitude[k] ^ 2
  end
end
local snr = 10 * math.log10(peak ^ 2 / (noise / (#amplitude - 1)))
print(string.format("%d\t%.2f", depth, snr))

if results then
  tab.set_size(#amplitude, 2)
  for k = 1, #amplitude do
    tab.set_row_values(k, {frequency[k], string.format("%.6g", amplitude[k])})
  end
  tab.save_csv(string.format("%s/depth-%d.csv", results, depth))
end

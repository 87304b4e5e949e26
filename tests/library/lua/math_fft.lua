-- math_ex.calc_fft: single-sided amplitude spectrum in single precision.

-- the signal of fft_reference.py
local function test_signal(n_points)
  local s = {}
  for n = 0, n_points - 1 do
    s[n + 1] = 1.5 + 3 * math.sin(2 * math.pi * 5 * n / n_points)
      + 0.75 * math.cos(2 * math.pi * 12.3 * n / n_points + 0.4) + ((37 * n) % 11) / 11 - 0.5
  end
  return s
end

-- numpy.fft amplitudes of the 64-point signal, from: fft_reference.py 64 --lua
local reference64 = {
  1.4668914027388107, 0.024847955923267506, 0.02533119819451192, 0.0262062206983429,
  0.02776696002741515, 3.009028977447513, 0.1287444941506216, 0.047486216728044366,
  0.049763740492703275, 0.05970719197402768, 0.08026221475010828, 0.13003179117987904,
  0.6971525506692211, 0.2617039539821697, 0.10713581933078584, 0.07181060660176106,
  0.06600230250870318, 0.1323623829940476, 0.09148527415977756, 0.03597854019824319,
  0.029367066561809565, 0.0342468808323186, 0.05801119425484025, 0.2799143934793018,
  0.11238540709841484, 0.051029923783700686, 0.03454276492822462, 0.02617083884272825,
  0.01853022476868961, 0.07407633040263246, 0.03336894417304204, 0.027933240050066886
}
local amplitudes, frequencies = math_ex.calc_fft(64, 1000, test_signal(64))
expect_list(amplitudes, reference64, 2e-5)
for k = 0, 31 do
  expect_equal(frequencies[k + 1], k / 64 * 1000)
end

-- a cosine on bin 1 of 8 points, and the sign of the kernel does not show
local cosine, sine = {}, {}
for n = 0, 7 do
  cosine[n + 1] = math.cos(2 * math.pi * n / 8)
  sine[n + 1] = math.sin(2 * math.pi * 2 * n / 8)
end
amplitudes, frequencies = math_ex.calc_fft(8, 8, cosine)
expect_list(amplitudes, {0, 1, 0, 0}, 1e-6)
expect_list(frequencies, {0, 1, 2, 3})
expect_list((math_ex.calc_fft(8, 8, sine)), {0, 0, 1, 0}, 1e-6)

-- constant, zero-padded impulse, rounded point count
amplitudes, frequencies = math_ex.calc_fft(4, 100, {1, 1, 1, 1})
expect_list(amplitudes, {1, 0})
expect_list(frequencies, {0, 25})
amplitudes, frequencies = math_ex.calc_fft(4, 1000, {1})
expect_list(amplitudes, {0.25, 0.5})
expect_list(frequencies, {0, 250})
amplitudes = math_ex.calc_fft(4.4, 1, {})
expect_list(amplitudes, {0, 0})
expect_list((math_ex.calc_fft(4.5, 1, {2, 2, 2, 2})), {2, 0})   -- ties to even: 4
expect_list((math_ex.calc_fft(8.5, 1, {8})), {1, 2, 2, 2})      -- ties to even: 8

-- only the first points values are read; values go through single precision
expect_list((math_ex.calc_fft(4, 1, {1, 1, 1, 1, "not read"})), {1, 0})
local third = math_ex.calc_fft(4, 1, {1 / 3, 1 / 3, 1 / 3, 1 / 3})[1]
assert(third ~= 1 / 3 and math.abs(third - 1 / 3) < 1e-7, third)
-- frequencies are single-precision products
local _, tenth = math_ex.calc_fft(4, 0.1, {})
assert(tenth[2] ~= 0.025 and math.abs(tenth[2] - 0.025) < 1e-8, tenth[2])

-- the same length again reuses the buffer and starts from the new samples
expect_list((math_ex.calc_fft(4, 1, {1})), {0.25, 0.5})
expect_list((math_ex.calc_fft(4, 1, {})), {0, 0})

local message = "invalid number of FFT points (must be a power of 2 from 2^2=4 to 2^17=131072"
for _, points in ipairs({2, 6, 0, -4, 2.5, 5.5, 262144, 2 ^ 32 + 4, 1 / 0, 0 / 0}) do
  expect_error(message, function() math_ex.calc_fft(points, 1, {}) end)
end
expect_error("bad argument #3 to 'calc_fft' (table expected, got no value)", function() math_ex.calc_fft(4, 1) end)
expect_error("bad argument #2 to 'calc_fft' (number expected, got string)", function() math_ex.calc_fft(4, "x", {}) end)
expect_error("bad argument #3 to 'calc_fft' (number expected, got boolean)", function() math_ex.calc_fft(4, 1, {true}) end)

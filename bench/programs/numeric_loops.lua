-- Mandelbrot set membership on a small grid, and an integer sieve.
local inside = 0
for y = 0, 79 do
  local ci = y / 40 - 1
  for x = 0, 79 do
    local cr = x / 30 - 2
    local zr, zi, n = 0, 0, 0
    while n < 60 and zr * zr + zi * zi < 4 do
      zr, zi = zr * zr - zi * zi + cr, 2 * zr * zi + ci
      n = n + 1
    end
    if n == 60 then inside = inside + 1 end
  end
end
local sieve, primes = {}, 0
for i = 2, 60000 do
  if not sieve[i] then
    primes = primes + 1
    for j = i * i, 60000, i do sieve[j] = true end
  end
end
assert(primes == 6057 and inside > 0)

-- Echoes every line of its input in capitals; ends when the input ends.
for line in io.lines() do
  print(string.upper(line))
end
print("end of input", io.read())

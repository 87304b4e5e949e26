-- Fills the Table page with a multiplication table and saves it as table.csv.
local size = 12
tab.set_size(size + 1, size + 1)
tab.set_value(1, 1, "x")
for i = 1, size do
  tab.set_value(1, i + 1, i)
  tab.set_value(i + 1, 1, i)
end
for row = 1, size do
  local values = {row}
  for column = 1, size do
    values[column + 1] = row * column
  end
  tab.set_row_values(row + 1, values)
end
tab.save_csv("table.csv")
print("table.csv written")

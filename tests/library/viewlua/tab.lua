-- tab: argument rules, messages, and the one request each function sends.
tab.clear()
tab.set_size(2, 3)
tab.set_size(0, -4)
tab.set_size(2.5, "3.5")
expect_list(sent(), {"TableClear", "TableSetSize 2 3", "TableSetSize 0 -4", "TableSetSize 2 4"})

tab.set_value(1.5, 2.5, "x")
tab.set_value(1, 1, 3.5)
tab.set_value(1, 1, "a\0b")
tab.set_value(1, 1, "\233t\233")
tab.set_value(1, 1, "Gr\195\188\195\159e \226\130\172")
tab.set_value(1, 1, "Gr\195\188\195\159e \226\130")
-- UTF-8 text is its characters; any other string one character per byte (\233 is é).
expect_list(sent(), {"TableSetValue 2 2 x", "TableSetValue 1 1 3.5", "TableSetValue 1 1 a",
                     "TableSetValue 1 1 \195\169t\195\169", "TableSetValue 1 1 Gr\195\188\195\159e \226\130\172",
                     "TableSetValue 1 1 Gr\195\131\194\188\195\131\194\159e \195\162\194\130"})

-- row before column, both before the value; nothing sent on failure
expect_error("row must be greater than 0", function() tab.set_value(0, 5, "x") end)
expect_error("row must be greater than 0", function() tab.set_value(0, 0, {}) end)
expect_error("column must be greater than 0", function() tab.set_value(2, 0, {}) end)
expect_error("row must be greater than 0", function() tab.set_value(0.4, 1, "x") end)
expect_error("row must be greater than 0", function() tab.set_value(0, "one", "x") end)
expect_error("row must be greater than 0", function() tab.set_value(-3, nil, "x") end)
expect_error("bad argument #2 to 'set_value' (number expected, got string)", function() tab.set_value(1, "one", "x") end)
expect_error("bad argument #3 to 'set_value' (string expected, got table)", function() tab.set_value(1, 1, {}) end)
expect_error("bad argument #1 to 'set_value' (number expected, got string)", function() tab.set_value("one", 1, "x") end)
expect_error("bad argument #2 to 'set_size' (number expected, got no value)", function() tab.set_size(1) end)
expect_list(sent(), {})

tab.set_row_values(1, {})
tab.set_row_values(1, {"a", 2, "c"})
tab.set_column_values(3, {"x", 1.25})
expect_list(sent(), {"TableSetValuesInRow 1 ", "TableSetValuesInRow 1 a|2|c", "TableSetValuesInColumn 3 x|1.25"})

expect_error("row must be greater than 0", function() tab.set_row_values(0, {"a"}) end)
expect_error("column must be greater than 0", function() tab.set_column_values(-1, {"a"}) end)
expect_error("bad argument #2 to 'set_row_values' (table expected, got string)", function() tab.set_row_values(1, "a") end)
expect_error("bad argument #2 to 'set_row_values' (string expected, got table)", function() tab.set_row_values(1, {"a", {}}) end)
expect_error("bad argument #2 to 'set_column_values' (string expected, got boolean)", function() tab.set_column_values(1, {true}) end)
expect_list(sent(), {})

tab.save_csv("out.csv")
tab.save_csv(12)
expect_list(sent(), {"TableSaveCsv out.csv", "TableSaveCsv 12"})
expect_error("bad argument #1 to 'save_csv' (string expected, got no value)", function() tab.save_csv() end)

-- no values come back, and the module has no properties
expect_equal(select("#", tab.clear()), 0)
expect_equal(tostring(tab), "tab")

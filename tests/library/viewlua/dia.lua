-- dia: diagram and curve objects, their fields and methods, one request per call.
local d = dia.new("Signal")
expect_list(sent(), {"DiaDiagramNew Signal"})
expect_equal(d.diagram_name, "Signal")
expect_equal(getmetatable(d), nil)
for _, name in ipairs({"delete", "new_curve", "save_img", "save_svg", "save_csv", "delete_all_curves"}) do
  expect_equal(type(d[name]), "function")
end
expect_equal(dia.new(7).diagram_name, "7")
expect_equal(dia.new("cut\0off").diagram_name, "cut")
expect_list(sent(), {"DiaDiagramNew 7", "DiaDiagramNew cut"})
expect_error("bad argument #1 to 'new' (string expected, got no value)", function() dia.new() end)

local c = d:new_curve("raw")
d:new_curve("fit", 2)
d:new_curve("x", 2.5)
d:new_curve("y", nil)
expect_list(sent(), {"DiaCurveNew Signal raw 1", "DiaCurveNew Signal fit 2", "DiaCurveNew Signal x 2", "DiaCurveNew Signal y 1"})
expect_equal(c.diagram_name, "Signal")
expect_equal(c.curve_name, "raw")
expect_equal(getmetatable(c), nil)
for _, name in ipairs({"delete", "set_data", "append_data", "clear_data"}) do
  expect_equal(type(c[name]), "function")
end

c:set_data({1, 2, 3}, {10, 20, 30})
c:set_data({{1, 10}, {2, 20}})
c:set_data({}, "ignored")
c:set_data({1, 2}, {10, 20, 30})
c:append_data(4, 40)
c:append_data({4, 40})
c:append_data("5", "50")
c:clear_data()
c:delete()
expect_list(sent(), {
  "DiaCurveSetData Signal raw {1,2,3} {10,20,30}", "DiaCurveSetData Signal raw {1,2} {10,20}",
  "DiaCurveSetData Signal raw {} {}", "DiaCurveSetData Signal raw {1,2} {10,20}",
  "DiaCurveAppendData Signal raw 4 40", "DiaCurveAppendData Signal raw 4 40",
  "DiaCurveAppendData Signal raw 5 50", "DiaCurveClearData Signal raw", "DiaCurveDelete Signal raw"})

-- colon calls: the interpreter does not count the object among the arguments
expect_error("bad argument #2 to 'set_data' (number expected, got nil)", function() c:set_data({1, 2, 3}, {10, 20}) end)
expect_error("bad argument #1 to 'set_data' (table expected, got number)", function() c:set_data({{1, 10}, 5}) end)
expect_error("bad argument #1 to 'set_data' (number expected, got string)", function() c:set_data({{1, "ten"}}) end)
expect_error("bad argument #1 to 'set_data' (table expected, got no value)", function() c:set_data() end)
expect_error("bad argument #2 to 'append_data' (number expected, got no value)", function() c:append_data(4) end)
expect_error("bad argument #1 to 'append_data' (number expected, got nil)", function() c:append_data({4}) end)
expect_list(sent(), {})

d:save_img("d.png")
d:save_svg("d.svg")
d:save_csv("d.csv")
d:delete_all_curves()
d:delete()
dia.delete_all()
expect_list(sent(), {"DiaDiagramSaveImg Signal d.png", "DiaDiagramSaveSvg Signal d.svg", "DiaDiagramSaveCsv Signal d.csv", "DiaCurveDeleteAll Signal", "DiaDiagramDelete Signal", "DiaDiagramDeleteAll"})

-- a dot instead of a colon: argument 1 is not the object
expect_error("bad argument #1 to 'save_img' (table expected, got string)", function() d.save_img("d.png") end)
expect_error("bad argument #1 to 'save_svg' (string expected, got no value)", function() d:save_svg() end)
expect_error("bad argument #1 to 'delete' (string expected, got nil)", function() d.delete({}) end)
expect_error("bad argument #1 to 'delete' (string expected, got nil)", function() c.delete({diagram_name = "Signal"}) end)
expect_list(sent(), {})

-- the names are read at every call: changing them redirects the requests
d.diagram_name = "Other"
d:delete()
local e = d:new_curve("late")
expect_equal(e.diagram_name, "Other")
c.curve_name = "renamed"
c:clear_data()
c.delete({diagram_name = "X", curve_name = "Y"})
expect_list(sent(), {"DiaDiagramDelete Other", "DiaCurveNew Other late 1", "DiaCurveClearData Signal renamed", "DiaCurveDelete X Y"})

-- dia: diagram and curve objects, their fields and methods, one request per call.
local d = dia.new("Signal")
expect_list(sent(), {"DiaDiagramNew Signal"})
expect_equal(d.diagram_name, "Signal")
expect_equal(getmetatable(d), nil)
for _, name in ipairs({"delete", "new_curve", "save_img", "save_svg", "save_csv", "delete_all_curves",
                       "set_axis_labels", "set_log_scale"}) do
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
expect_list(sent(), {"DiaDiagramSaveImg Signal d.png 0 0", "DiaDiagramSaveSvg Signal d.svg 0 0", "DiaDiagramSaveCsv Signal d.csv", "DiaCurveDeleteAll Signal", "DiaDiagramDelete Signal", "DiaDiagramDeleteAll"})

-- a saved size: width and height together, whole numbers from 1 to 16384 (0 x 0 asks
-- for the size the diagram shows)
d:save_img("d.png", 1024, 768)
d:save_img("d.png", nil, nil)
d:save_svg("d.svg", 300.0, "200")
d:save_svg("d.svg", 16384, 16384)
d:save_img("d.png", 8192, 4096)
expect_list(sent(), {"DiaDiagramSaveImg Signal d.png 1024 768", "DiaDiagramSaveImg Signal d.png 0 0",
  "DiaDiagramSaveSvg Signal d.svg 300 200", "DiaDiagramSaveSvg Signal d.svg 16384 16384",
  "DiaDiagramSaveImg Signal d.png 8192 4096"})
local side = "whole number from 1 to 16384 expected, got "
expect_error("bad argument #3 to 'save_img' (number expected, got no value)", function() d:save_img("f", 640) end)
expect_error("bad argument #2 to 'save_img' (number expected, got nil)", function() d:save_img("f", nil, 480) end)
expect_error("bad argument #2 to 'save_svg' (number expected, got string)", function() d:save_svg("f", "wide", 480) end)
expect_error("bad argument #2 to 'save_img' (" .. side .. "0)", function() d:save_img("f", 0, 480) end)
expect_error("bad argument #3 to 'save_svg' (" .. side .. "-480)", function() d:save_svg("f", 640, -480) end)
expect_error("bad argument #2 to 'save_img' (" .. side .. "640.5)", function() d:save_img("f", 640.5, 480) end)
expect_error("bad argument #2 to 'save_svg' (" .. side .. "16385)", function() d:save_svg("f", 16385, 480) end)
expect_error("bad argument #2 to 'save_img' (" .. side .. tostring(0/0) .. ")", function() d:save_img("f", 0/0, 480) end)
expect_error("bad argument #3 to 'save_svg' (" .. side .. "inf)", function() d:save_svg("f", 640, 1/0) end)
-- a bitmap that would take gigabytes is refused; a vector image of that size is not
expect_error("a bitmap of 16384 x 16384 pixels is too large: at most 16384 pixels a side and 33554432 in all",
  function() d:save_img("f", 16384, 16384) end)
expect_list(sent(), {})

-- axis labels: all three set by every call, a missing y2 label clears it
d:set_axis_labels("t/s", "U/V", "I/mA")
d:set_axis_labels("t/s", "U/V")
d:set_axis_labels(1, 2.5, "")
expect_list(sent(), {"DiaDiagramSetAxisLabels Signal t/s U/V I/mA", "DiaDiagramSetAxisLabels Signal t/s U/V ",
  "DiaDiagramSetAxisLabels Signal 1 2.5 "})
expect_error("bad argument #2 to 'set_axis_labels' (string expected, got no value)", function() d:set_axis_labels("t") end)
expect_error("bad argument #3 to 'set_axis_labels' (string expected, got table)", function() d:set_axis_labels("t", "U", {}) end)
expect_error("bad argument #1 to 'set_axis_labels' (table expected, got string)", function() d.set_axis_labels("t", "U") end)
expect_list(sent(), {})

-- logarithmic axes by name, switched by a boolean
d:set_log_scale("y", true)
d:set_log_scale("x", true)
d:set_log_scale("y2", false)
expect_list(sent(), {"DiaDiagramSetLogScale Signal y true", "DiaDiagramSetLogScale Signal x true",
  "DiaDiagramSetLogScale Signal y2 false"})
local bad_axis = 'bad argument #1 to \'set_log_scale\' ("x", "y" or "y2" expected, got "%s")'
for _, name in ipairs({"z", "Y", "y1", "", "x "}) do
  expect_error(string.format(bad_axis, name), function() d:set_log_scale(name, true) end)
end
expect_error(string.format(bad_axis, "2"), function() d:set_log_scale(2, true) end)
expect_error("bad argument #1 to 'set_log_scale' (string expected, got nil)", function() d:set_log_scale(nil, true) end)
expect_error("bad argument #2 to 'set_log_scale' (boolean expected, got no value)", function() d:set_log_scale("y") end)
expect_error("bad argument #2 to 'set_log_scale' (boolean expected, got number)", function() d:set_log_scale("y", 1) end)
expect_error("bad argument #2 to 'set_log_scale' (boolean expected, got string)", function() d:set_log_scale("y", "on") end)
expect_error("bad argument #1 to 'set_log_scale' (table expected, got string)", function() d.set_log_scale("y", true) end)
expect_list(sent(), {})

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

# Rasterizes our SVG icon sources into icons/*.png of the source tree, where the
# "icons" search prefix finds them when the program runs from the repository root,
# and from where the install step copies them.
find_program(RSVG_CONVERT rsvg-convert REQUIRED)

set(ORVELLE_ICON_SOURCE_DIR ${CMAKE_SOURCE_DIR}/icons/src)
set(ORVELLE_ICON_OUTPUT_DIR ${CMAKE_SOURCE_DIR}/icons)

# name:pixel size. Tool bar icons are drawn on a 24 grid and rendered at twice that,
# so the common 24 and 16 pixel tool bars downscale by whole factors.
set(ORVELLE_ICONS
  Orvelle:256 run:48 stop:48 debug:48 halt:48 continue:48
  step_in:48 step_over:48 step_out:48 home:48 backward:48 forward:48)

set(ORVELLE_ICON_PNGS)
foreach(entry IN LISTS ORVELLE_ICONS)
  string(REPLACE ":" ";" parts ${entry})
  list(GET parts 0 name)
  list(GET parts 1 size)
  set(svg ${ORVELLE_ICON_SOURCE_DIR}/${name}.svg)
  set(png ${ORVELLE_ICON_OUTPUT_DIR}/${name}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${svg}
    DEPENDS ${svg}
    COMMENT "Rendering icon ${name}.png"
    VERBATIM)
  list(APPEND ORVELLE_ICON_PNGS ${png})
endforeach()
add_custom_target(icons ALL DEPENDS ${ORVELLE_ICON_PNGS})

install(FILES ${ORVELLE_ICON_SOURCE_DIR}/Orvelle.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME orvelle.svg)
install(FILES ${ORVELLE_ICON_OUTPUT_DIR}/Orvelle.png
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps RENAME orvelle.png)

# Qt must be found before QCustomPlot: its package config looks for the Qt it was built with.
find_package(Qt5 5.15 REQUIRED COMPONENTS Core Gui Widgets Svg PrintSupport Test)
find_package(QCustomPlot CONFIG REQUIRED)

# Debian ships QScintilla for Qt 5 without a CMake package; wrap it in an imported target.
find_path(QSCINTILLA_INCLUDE_DIR Qsci/qsciscintilla.h
  PATHS /usr/include/x86_64-linux-gnu/qt5 /usr/include/qt5 ${Qt5Core_INCLUDE_DIRS}
  PATH_SUFFIXES qt5)
find_library(QSCINTILLA_LIBRARY NAMES qscintilla2_qt5)
if(NOT QSCINTILLA_INCLUDE_DIR OR NOT QSCINTILLA_LIBRARY)
  message(FATAL_ERROR "QScintilla for Qt 5 not found: install libqscintilla2-qt5-dev")
endif()
add_library(QScintilla::QScintilla UNKNOWN IMPORTED)
set_target_properties(QScintilla::QScintilla PROPERTIES
  IMPORTED_LOCATION ${QSCINTILLA_LIBRARY}
  INTERFACE_INCLUDE_DIRECTORIES ${QSCINTILLA_INCLUDE_DIR}
  INTERFACE_LINK_LIBRARIES "Qt5::Widgets;Qt5::PrintSupport")

set(ORVELLE_THIRD_PARTY_SRC ${CMAKE_SOURCE_DIR}/third_party/src)
if(NOT EXISTS ${ORVELLE_THIRD_PARTY_SRC}/lua-5.1.5/src/lvm.c)
  message(FATAL_ERROR "Lua sources missing: run scripts/setup-deps.sh (./run.sh and ./test.sh do)")
endif()

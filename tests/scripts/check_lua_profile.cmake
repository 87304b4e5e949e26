# cmake -DHEADER=profile.h -P check_lua_profile.cmake
#
# Fails unless the header written by the Lua training run names at least one object
# with counts: a run that failed leaves 0, and the build then went on without them.
file(READ ${HEADER} text)
if(NOT text MATCHES "training run: ([0-9]+) objects")
  message(FATAL_ERROR "${HEADER} does not say how many objects the training run profiled: ${text}")
endif()
if(CMAKE_MATCH_1 EQUAL 0)
  message(FATAL_ERROR "the Lua training run left no profile (see the build's warning): ${text}")
endif()
message(STATUS "${text}")

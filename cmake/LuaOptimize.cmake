# Builds lua51 (our patched Lua) and luasocket_core (the LuaSocket core) for users.
#
# Where the compiler can, both are compiled once instrumented, trained by running the
# benchmark programs and the Lua fixtures of the tests (tools/luatrainer.cpp), compiled
# again with that profile, and linked across their files into one relocatable object
# (link-time optimisation done once, so that the programs and tests that link it link
# as before). The profile lives in the build folder only. A build that changes neither
# the sources nor the training files does none of this again. Where the compiler can
# not, or ORVELLE_LUA_PGO_LTO is OFF, or the build is instrumented by a sanitizer, both
# are plain static libraries built with ORVELLE_LUA_FLAGS, and configure says why.
#
# Expects LUA_DIR, SOCKET_DIR, LUA_CORE_SOURCES, LUA_LIB_SOURCES, SOCKET_SOURCES.

set(lua_all_sources ${LUA_CORE_SOURCES} ${LUA_LIB_SOURCES} ${SOCKET_SOURCES})
set(lua_profile_dir ${CMAKE_CURRENT_BINARY_DIR}/lua-profile)

# Runs the steps the optimised build needs on a small program; sets `reason` to why
# they can not be used, or to nothing. Remembered per compiler, so configure stays quick.
function(orvelle_lua_pgo_lto_probe reason)
  if(DEFINED CACHE{ORVELLE_LUA_PGO_LTO_PROBED} AND ORVELLE_LUA_PGO_LTO_PROBED STREQUAL CMAKE_CXX_COMPILER)
    set(${reason} "${ORVELLE_LUA_PGO_LTO_PROBE_FAILURE}" PARENT_SCOPE)
    return()
  endif()
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/lua-pgo-lto-probe)
  file(REMOVE_RECURSE ${dir})
  file(MAKE_DIRECTORY ${dir})
  file(WRITE ${dir}/probe.cpp "int twice(int x) { return 2 * x; }\nint main() { int s = 0; for (int i = 0; i < 100; ++i) s += twice(i); return s == 9900 ? 0 : 1; }\n")
  set(failure "")
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -O2 -fPIC -fprofile-generate=${dir}/raw probe.cpp -o probe
                  WORKING_DIRECTORY ${dir} RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
  if(NOT status EQUAL 0)
    set(failure "the compiler can not build an instrumented program (-fprofile-generate)")
  else()
    execute_process(COMMAND ${dir}/probe WORKING_DIRECTORY ${dir} RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
    file(GLOB_RECURSE profiles ${dir}/raw/*.gcda)
    if(NOT status EQUAL 0 OR NOT profiles)
      set(failure "an instrumented program does not run or writes no profile")
    endif()
  endif()
  if(NOT failure)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -O2 -flto -fprofile-use=${dir}/raw -fprofile-partial-training
                            -Wno-missing-profile -fPIC -c probe.cpp -o probe.o
                    WORKING_DIRECTORY ${dir} RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
    if(status EQUAL 0)
      execute_process(COMMAND ${CMAKE_CXX_COMPILER} -O2 -flto -fPIC -r -nostdlib -flinker-output=nolto-rel
                              probe.o -o linked.o
                      WORKING_DIRECTORY ${dir} RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
    endif()
    if(NOT status EQUAL 0)
      set(failure "the compiler can not use a profile with link-time optimisation into a relocatable object")
    endif()
  endif()
  file(REMOVE_RECURSE ${dir})
  set(ORVELLE_LUA_PGO_LTO_PROBED "${CMAKE_CXX_COMPILER}" CACHE INTERNAL "")
  set(ORVELLE_LUA_PGO_LTO_PROBE_FAILURE "${failure}" CACHE INTERNAL "")
  set(${reason} "${failure}" PARENT_SCOPE)
endfunction()

string(TOUPPER "${CMAKE_BUILD_TYPE}" lua_build_type)
string(REPLACE ";" " " lua_flags_text "${ORVELLE_LUA_FLAGS}")
set(lua_plain_reason "")
if(NOT ORVELLE_LUA_PGO_LTO)
  set(lua_plain_reason "ORVELLE_LUA_PGO_LTO is OFF")
elseif("${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${lua_build_type}}" MATCHES "-fsanitize")
  set(lua_plain_reason "the build is instrumented by a sanitizer")
elseif(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(lua_plain_reason "the profile steps are written for GCC, not ${CMAKE_CXX_COMPILER_ID}")
else()
  orvelle_lua_pgo_lto_probe(lua_plain_reason)
endif()

if(lua_plain_reason)
  message(STATUS "Lua: plain optimised build (${lua_flags_text}), without profile-guided and "
                 "link-time optimisation: ${lua_plain_reason}")
  add_library(lua51 STATIC ${LUA_CORE_SOURCES} ${LUA_LIB_SOURCES})
  target_compile_options(lua51 PRIVATE -w ${ORVELLE_LUA_FLAGS})
  set_target_properties(lua51 PROPERTIES POSITION_INDEPENDENT_CODE ON)
  add_library(luasocket_core STATIC ${SOCKET_SOURCES})
  target_compile_options(luasocket_core PRIVATE -w ${ORVELLE_LUA_FLAGS})
  set_target_properties(luasocket_core PROPERTIES AUTOMOC OFF)
else()
  message(STATUS "Lua: optimised build (${lua_flags_text}) with a profile of its training run and link-time optimisation")

  # The instrumented build and its training run. Each object writes its counts to
  # raw/ under a name made of its own path.
  add_library(lua51_training OBJECT ${lua_all_sources})
  target_include_directories(lua51_training SYSTEM PUBLIC ${LUA_DIR} ${SOCKET_DIR})
  target_compile_definitions(lua51_training PUBLIC LUA_USE_LINUX)
  target_compile_options(lua51_training PRIVATE -w ${ORVELLE_LUA_FLAGS} -fprofile-generate=${lua_profile_dir}/raw)
  # The profile fits only code compiled the same way, position independence included.
  set_target_properties(lua51_training PROPERTIES POSITION_INDEPENDENT_CODE ON)
  add_executable(luatrainer ${PROJECT_SOURCE_DIR}/tools/luatrainer.cpp $<TARGET_OBJECTS:lua51_training>)
  target_include_directories(luatrainer SYSTEM PRIVATE ${LUA_DIR} ${SOCKET_DIR})
  target_link_options(luatrainer PRIVATE -fprofile-generate)
  find_package(Threads REQUIRED)
  target_link_libraries(luatrainer PRIVATE m ${CMAKE_DL_LIBS} Threads::Threads)
  set_target_properties(luatrainer PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${lua_profile_dir} AUTOMOC OFF)
  set_target_properties(lua51_training PROPERTIES AUTOMOC OFF)

  # The programs users wait for weigh most: they run twice, and once more as in
  # debug mode.
  file(GLOB lua_training_programs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/bench/programs/*.lua)
  file(GLOB lua_training_fixtures CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/tests/engine/lua/*.lua
       ${PROJECT_SOURCE_DIR}/tests/library/lua/*.lua
       ${PROJECT_SOURCE_DIR}/tests/library/*.lua)
  set(lua_training_files ${lua_training_programs} ${lua_training_programs} ${lua_training_fixtures}
      -- ${lua_training_programs})
  file(MAKE_DIRECTORY ${lua_profile_dir})
  string(REPLACE ";" "\n" lua_training_lines "${lua_training_files}")
  file(CONFIGURE OUTPUT ${lua_profile_dir}/training-files.txt CONTENT "${lua_training_lines}\n")
  add_custom_command(
    OUTPUT ${lua_profile_dir}/profile.h
    COMMAND ${CMAKE_COMMAND} -DTRAINER=$<TARGET_FILE:luatrainer> -DFILES=${lua_profile_dir}/training-files.txt
            -DRAW=${lua_profile_dir}/raw -DUSE=${lua_profile_dir}/use
            -DFROM=lua51_training.dir -DTO=lua51_optimised.dir -DHEADER=${lua_profile_dir}/profile.h
            -P ${PROJECT_SOURCE_DIR}/cmake/LuaProfileUse.cmake
    DEPENDS luatrainer ${lua_training_programs} ${lua_training_fixtures} ${lua_profile_dir}/training-files.txt
            ${PROJECT_SOURCE_DIR}/cmake/LuaProfileUse.cmake
    WORKING_DIRECTORY ${lua_profile_dir}
    COMMENT "Training run of the instrumented Lua build"
    VERBATIM)
  add_custom_target(lua51_profile DEPENDS ${lua_profile_dir}/profile.h)
  # A training run that crashes still leaves a working build, only a slower one,
  # which nobody would notice: the tests look at the header it wrote.
  set_property(GLOBAL PROPERTY ORVELLE_LUA_PROFILE_HEADER ${lua_profile_dir}/profile.h)

  # The build with the profile. The forced include of profile.h, which every training
  # run rewrites, makes these objects follow a new profile.
  add_library(lua51_optimised OBJECT ${lua_all_sources})
  target_include_directories(lua51_optimised SYSTEM PUBLIC ${LUA_DIR} ${SOCKET_DIR})
  target_compile_definitions(lua51_optimised PUBLIC LUA_USE_LINUX)
  target_compile_options(lua51_optimised PRIVATE -w ${ORVELLE_LUA_FLAGS} -flto
                         -fprofile-use=${lua_profile_dir}/use -fprofile-partial-training
                         -Wno-missing-profile -include ${lua_profile_dir}/profile.h)
  set_target_properties(lua51_optimised PROPERTIES POSITION_INDEPENDENT_CODE ON AUTOMOC OFF)
  add_dependencies(lua51_optimised lua51_profile)

  set(lua_linked ${CMAKE_CURRENT_BINARY_DIR}/lua51-linked.o)
  add_custom_command(
    OUTPUT ${lua_linked}
    COMMAND ${CMAKE_CXX_COMPILER} ${ORVELLE_LUA_FLAGS} -w -fPIC -flto=2 -r -nostdlib
            -flinker-output=nolto-rel -o ${lua_linked} $<TARGET_OBJECTS:lua51_optimised>
    DEPENDS lua51_optimised $<TARGET_OBJECTS:lua51_optimised>
    COMMENT "Link-time optimisation of the Lua build"
    COMMAND_EXPAND_LISTS
    VERBATIM)
  set_source_files_properties(${lua_linked} PROPERTIES EXTERNAL_OBJECT TRUE GENERATED TRUE)
  add_library(lua51 STATIC ${lua_linked})
  set_target_properties(lua51 PROPERTIES LINKER_LANGUAGE CXX)
  # One object holds both: the socket core is lua51 seen through its own headers.
  add_library(luasocket_core INTERFACE)
endif()

set_target_properties(lua51 PROPERTIES AUTOMOC OFF)
target_include_directories(lua51 SYSTEM PUBLIC ${LUA_DIR})
target_compile_definitions(lua51 PUBLIC LUA_USE_LINUX)
target_link_libraries(lua51 PUBLIC m ${CMAKE_DL_LIBS})
get_target_property(lua_socket_type luasocket_core TYPE)
if(lua_socket_type STREQUAL "INTERFACE_LIBRARY")
  target_include_directories(luasocket_core SYSTEM INTERFACE ${SOCKET_DIR})
  target_link_libraries(luasocket_core INTERFACE lua51)
else()
  target_include_directories(luasocket_core SYSTEM PUBLIC ${SOCKET_DIR})
  target_link_libraries(luasocket_core PUBLIC lua51)
endif()

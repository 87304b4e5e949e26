# cmake -DTRAINER=program -DFILES=list -DRAW=dir -DUSE=dir -DFROM=name -DTO=name
#       -DHEADER=file -P LuaProfileUse.cmake
#
# The training run of the instrumented Lua build, and the hand-over of its counts to
# the optimised build. The compiler names a profile after the path of the object that
# wrote it (with # for /) and looks one up by the path of the object it compiles, so
# each name has its object folder FROM changed to TO. A run that fails leaves no
# profile: the optimised build goes on without one, which is the plain -O3 build.
# HEADER is rewritten every time, for the objects that include it.
file(REMOVE_RECURSE ${RAW} ${USE})
file(MAKE_DIRECTORY ${USE})
file(STRINGS ${FILES} files)
execute_process(COMMAND ${TRAINER} 300 ${files} RESULT_VARIABLE status)
set(count 0)
if(NOT status EQUAL 0)
  message(WARNING "Lua: the training run failed (${status}); the Lua libraries are built without a profile")
else()
  file(GLOB profiles RELATIVE ${RAW} ${RAW}/*.gcda)
  foreach(name IN LISTS profiles)
    string(REPLACE "#${FROM}#" "#${TO}#" target "${name}")
    file(RENAME ${RAW}/${name} ${USE}/${target})
    math(EXPR count "${count} + 1")
  endforeach()
  if(count EQUAL 0)
    message(WARNING "Lua: the training run left no profile; the Lua libraries are built without one")
  endif()
endif()
string(TIMESTAMP now "%Y-%m-%dT%H:%M:%S")
file(WRITE ${HEADER} "/* profile of the Lua training run: ${count} objects, ${now} */\n")

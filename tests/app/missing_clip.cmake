# A copy of the content lacking one clip that the logic looks up: the scenario that reaches the
# lookup fails, naming the clip and the scenario's line; with --lenient it plays on.
# -DESCAPE, -DLAUNCHER (the emulator it runs under, if any), -DSOURCE (the source tree), -DWORK
# (a scratch directory), -DSYMBOL and -DCLIP (the child to remove), -DSCENARIO, -DMESSAGE (a
# pattern of the failure line).
file(READ ${SOURCE}/assets/level1.json content)
string(JSON count LENGTH "${content}" symbols ${SYMBOL} children)
math(EXPR last "${count} - 1")
foreach(i RANGE ${last})
  string(JSON name GET "${content}" symbols ${SYMBOL} children ${i} name)
  if(name STREQUAL CLIP)
    string(JSON content REMOVE "${content}" symbols ${SYMBOL} children ${i})
    break()
  endif()
endforeach()
separate_arguments(launcher UNIX_COMMAND "${LAUNCHER}")
file(MAKE_DIRECTORY ${WORK})
file(WRITE ${WORK}/level1.json "${content}")

execute_process(COMMAND ${launcher} ${ESCAPE} run --content ${WORK} ${SCENARIO}
                WORKING_DIRECTORY ${SOURCE} RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 1 OR NOT err MATCHES "${MESSAGE}")
  message(FATAL_ERROR "without ${CLIP}: exit ${rc}, expected 1 and '${MESSAGE}'\n${err}")
endif()
execute_process(COMMAND ${launcher} ${ESCAPE} run --lenient --content ${WORK} ${SCENARIO}
                WORKING_DIRECTORY ${SOURCE} RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "without ${CLIP}, lenient: exit ${rc}, expected 0\n${err}")
endif()

# Runs `escape solve` on one room, checks its exit status and that its answer says each of
# EXPECT (regular expressions, joined by "@@"), then plays every scenario it wrote
# with `escape run`: the solution must reach the final page, each dead end its record.
# PATCH: a file of changes to the room's level file ("member|member|... = JSON value" a line,
# "#" comments), applied to a copy that the search plays instead: a planted fault.
# FROM: a scenario played first (`escape run --data-dir`), whose saved record the search starts
# from with --next instead.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(options --jobs 2 --write ${WORK}/ways)
if(FROM)
  execute_process(COMMAND ${ESCAPE} run --data-dir ${WORK}/data ${FROM} RESULT_VARIABLE rc
                  ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "escape run ${FROM}: exit ${rc}\n${err}")
  endif()
  set(options --from ${WORK}/data --next)
endif()
if(PATCH)
  file(READ ${CMAKE_CURRENT_LIST_DIR}/../../levels/level${ROOM}/level${ROOM}.json level)
  file(STRINGS ${PATCH} changes REGEX "^[^#]")
  foreach(change IN LISTS changes)
    string(REGEX MATCH "^([^ ]+) = (.*)$" matched "${change}")
    if(NOT matched)
      message(FATAL_ERROR "${PATCH}: cannot read '${change}'")
    endif()
    string(REPLACE "|" ";" members "${CMAKE_MATCH_1}")
    string(JSON level SET "${level}" ${members} "${CMAKE_MATCH_2}")
  endforeach()
  file(WRITE ${WORK}/level${ROOM}.json "${level}")
  set(options_run --level ${ROOM}=${WORK}/level${ROOM}.json)
  list(APPEND options ${options_run})
endif()
execute_process(COMMAND ${ESCAPE} solve ${options} ${ROOM} RESULT_VARIABLE rc
                OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}")
if(NOT "${rc}" STREQUAL "${STATUS}")
  message(FATAL_ERROR "escape solve ${options} ${ROOM}: exit ${rc}, expected ${STATUS}\n${err}")
endif()
string(REPLACE "@@" ";" EXPECT "${EXPECT}")
foreach(line IN LISTS EXPECT)
  if(NOT out MATCHES "${line}")
    message(FATAL_ERROR "the answer does not say '${line}'")
  endif()
endforeach()
file(GLOB ways ${WORK}/ways/*.scn)
foreach(way IN LISTS ways)
  execute_process(COMMAND ${ESCAPE} run ${options_run} ${way} RESULT_VARIABLE rc
                  OUTPUT_VARIABLE played ERROR_VARIABLE failed)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "escape run ${way}: exit ${rc}\n${failed}")
  endif()
endforeach()

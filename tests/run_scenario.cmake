# Runs one scenario and checks the runner's exit status.
execute_process(COMMAND ${ESCAPE} run ${SCENARIO} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT "${rc}" STREQUAL "${EXPECT}")
  message(FATAL_ERROR "escape run ${SCENARIO}: exit ${rc}, expected ${EXPECT}\n${out}\n${err}")
endif()
message("${out}${err}")

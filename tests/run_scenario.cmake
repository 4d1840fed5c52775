# Runs one scenario with its options and checks the runner's exit status. LAUNCHER: what starts
# the program, when it is not a program of this machine (an emulator).
separate_arguments(opts UNIX_COMMAND "${OPTIONS}")
separate_arguments(launcher UNIX_COMMAND "${LAUNCHER}")
execute_process(COMMAND ${launcher} ${ESCAPE} run ${opts} ${SCENARIO} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT "${rc}" STREQUAL "${EXPECT}")
  message(FATAL_ERROR "escape run ${opts} ${SCENARIO}: exit ${rc}, expected ${EXPECT}\n${out}\n${err}")
endif()
message("${out}${err}")

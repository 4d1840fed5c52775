# Runs one scenario with its options and checks the runner's exit status. LAUNCHER: what starts
# the program, when it is not a program of this machine (an emulator). A line of the scenario
# "# runner options: ..." adds further options of its own (the simulated ad network's faults).
separate_arguments(opts UNIX_COMMAND "${OPTIONS}")
separate_arguments(launcher UNIX_COMMAND "${LAUNCHER}")
file(STRINGS ${SCENARIO} own REGEX "^# runner options: " LIMIT_COUNT 1)
if(own)
  string(REGEX REPLACE "^# runner options: " "" own "${own}")
  separate_arguments(own UNIX_COMMAND "${own}")
  list(APPEND opts ${own})
endif()
execute_process(COMMAND ${launcher} ${ESCAPE} run ${opts} ${SCENARIO} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT "${rc}" STREQUAL "${EXPECT}")
  message(FATAL_ERROR "escape run ${opts} ${SCENARIO}: exit ${rc}, expected ${EXPECT}\n${out}\n${err}")
endif()
message("${out}${err}")

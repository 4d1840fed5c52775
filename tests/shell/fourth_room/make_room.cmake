# Writes the fourth room's files into OUT: the shell's symbols for four rooms (gen_shell.py), the
# engine's test room as room 4 (its content with the level clip named Level4) and its level file
# as level 4 with the store "battle4".
if(NOT PYTHON)
  message(FATAL_ERROR "python3 is needed to run assets/tools/gen_shell.py")
endif()
execute_process(COMMAND ${PYTHON} ${SOURCE}/assets/tools/gen_shell.py --rooms 4 --out ${OUT}
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "gen_shell.py --rooms 4 failed: ${rc}")
endif()
set(room ${SOURCE}/tests/engine/testlevel)
file(READ ${room}/content/testroom.json content)
string(JSON level GET "${content}" symbols Level1)
string(JSON content REMOVE "${content}" symbols Level1)
string(JSON content SET "${content}" symbols Level4 "${level}")
file(WRITE ${OUT}/room4.json "${content}")
file(READ ${room}/testlevel.json tables)
string(JSON tables SET "${tables}" level 4)
string(JSON tables SET "${tables}" store "\"battle4\"")
file(WRITE ${OUT}/level4.json "${tables}")

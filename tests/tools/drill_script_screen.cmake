cmake_minimum_required(VERSION 3.25)
# After the intro the main menu stands with its clock; a shot is written, and
# "b" ("Beenden") ends the run with status 0.
file(WRITE ${OUT}/screen.script "wait 1\nscreen\nshot ${OUT}/main-menu\nkey b\n")
file(REMOVE ${OUT}/main-menu.png)
execute_process(COMMAND ${SCRIPT_TOOL} --data ${DATA} ${OUT}/screen.script
                OUTPUT_VARIABLE rows RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "drill-script ended with ${status}")
endif()
string(REPLACE "\n" ";" lines "${rows}")
list(LENGTH lines count)
list(GET lines 9 dateRow)
list(GET lines 10 quizRow)
list(GET lines 11 timeRow)
list(GET lines 20 makerRow)
list(GET lines 21 quitRow)
if(NOT count EQUAL 31 OR NOT dateRow MATCHES "^ +01\\.06\\.26 +$"
   OR NOT quizRow MATCHES "^              Abfragen +$" OR NOT timeRow MATCHES "^ +10:00:01 +$"
   OR NOT makerRow MATCHES "drill-Entwicklerteam" OR NOT quitRow MATCHES "^         Beenden ")
  message(FATAL_ERROR "the main menu reads:\n${rows}")
endif()
if(NOT EXISTS ${OUT}/main-menu.png)
  message(FATAL_ERROR "no shot written")
endif()

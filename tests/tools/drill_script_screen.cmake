# After the intro the 30 rows are the dark grey of the shadow colour, a shot is
# written, and a key ends the run with status 0.
file(WRITE ${OUT}/screen.script "wait 1\nscreen\nshot ${OUT}/after-intro\nkey Enter\n")
file(REMOVE ${OUT}/after-intro.png)
execute_process(COMMAND ${SCRIPT_TOOL} --data ${DATA} ${OUT}/screen.script
                OUTPUT_VARIABLE rows RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "drill-script ended with ${status}")
endif()
string(REPEAT "█" 80 full)
string(REPEAT "${full}\n" 30 expected)
if(NOT rows STREQUAL expected)
  message(FATAL_ERROR "the screen after the intro reads:\n${rows}")
endif()
if(NOT EXISTS ${OUT}/after-intro.png)
  message(FATAL_ERROR "no shot written")
endif()

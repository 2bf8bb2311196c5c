# A script line the tool does not know is named with its number, and nothing runs.
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/fault.script "wait 1\nkey Enter\nklick 5 5\n")
execute_process(COMMAND ${SCRIPT_TOOL} ${CMAKE_CURRENT_BINARY_DIR}/fault.script
                ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 2 OR NOT errors MATCHES "line 3: unknown command 'klick'")
  message(FATAL_ERROR "status ${status}, errors: ${errors}")
endif()

# A script line the tool does not take is named with its number, and nothing
# runs: a command it does not know, and a wait longer than a year (which would
# have stopped the virtual clock's dates, or never ended).
foreach(case "klick 5 5|unknown command 'klick'" "wait 1e308|a wait is at most a year")
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 line)
  list(GET parts 1 expected)
  file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/fault.script "wait 1\nkey Enter\n${line}\n")
  execute_process(COMMAND ${SCRIPT_TOOL} ${CMAKE_CURRENT_BINARY_DIR}/fault.script
                  ERROR_VARIABLE errors RESULT_VARIABLE status TIMEOUT 20)
  if(NOT status EQUAL 2 OR NOT errors MATCHES "line 3: ${expected}")
    message(FATAL_ERROR "${line}: status ${status}, errors: ${errors}")
  endif()
endforeach()

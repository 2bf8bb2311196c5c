# A new edition of the course as the trainee gets it: a second zip unpacked
# over the first. The next start moves %APPDATA%\drill to the new course with
# the progress kept and says so once; the read-me's example of a teacher's own
# course works as written on the unpacked zip.
# Run as: cmake -DZIP= -DSCRATCH= -DWINE= -DPREFIX= -DBANK= -P
file(REMOVE_RECURSE ${SCRATCH})
file(ARCHIVE_EXTRACT INPUT ${ZIP} DESTINATION ${SCRATCH})
set(program ${SCRATCH}/drill)
file(GLOB users ${PREFIX}/drive_c/users/*/AppData/Roaming)
foreach(roaming IN LISTS users)
  file(REMOVE_RECURSE ${roaming}/drill)
endforeach()

function(start what expected)
  execute_process(COMMAND ${WINE} ${program}/drill.exe /INFO WORKING_DIRECTORY ${SCRATCH}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0 OR NOT err MATCHES "${expected}")
    message(FATAL_ERROR "${what}: status ${status}, stderr:\n${err}\n(expected ${expected})")
  endif()
  set(said "${err}" PARENT_SCOPE)
endfunction()

start("the first start" "Der mitgelieferte Kurs wurde nach C:.*kopiert")
file(GLOB user ${PREFIX}/drive_c/users/*/AppData/Roaming/drill)
# Progress: question 1 answered right five times and wrong twice, a run's time.
# The first start's stat.dat holds only zeros; file(READ) would drop its CRs.
string(REPEAT " 0 \r\n" 2398 rest)
file(WRITE ${user}/stat.dat " 0 \r\n 0 \r\n 5 \r\n 2 \r\n${rest}")
file(WRITE ${user}/timer.log " 600 \r\n")
file(COPY ${user}/stat.dat ${user}/timer.log DESTINATION ${SCRATCH}/vorher)

# The second zip: the same programs, the course in a later edition with the
# first question's right answer worded anew.
set(second ${SCRATCH}/zweite/drill)
file(COPY ${program}/ DESTINATION ${second})
file(REMOVE_RECURSE ${second}/course)
file(READ ${second}/kurs/kurs.txt identity)
string(REGEX REPLACE "Fassung: [0-9.-]+" "Fassung: 2099-01-01" identity "${identity}")
file(WRITE ${second}/kurs/kurs.txt "${identity}")
file(GLOB question_files ${second}/kurs/fragen/*.txt)
list(SORT question_files)
list(GET question_files 0 first_file)
file(READ ${first_file} questions)
string(FIND "${questions}" "\n+ " at)
string(SUBSTRING "${questions}" 0 ${at} head)
math(EXPR after "${at} + 3")
string(SUBSTRING "${questions}" ${after} -1 tail)
file(WRITE ${first_file} "${head}\n+ Neu gefasst: ${tail}")
execute_process(COMMAND ${BANK} build ${second}/kurs ${second}/course RESULT_VARIABLE status
                ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the revised course does not build: ${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E chdir ${SCRATCH}/zweite
                ${CMAKE_COMMAND} -E tar cf ${SCRATCH}/zweite.zip --format=zip drill)
file(ARCHIVE_EXTRACT INPUT ${SCRATCH}/zweite.zip DESTINATION ${SCRATCH})

start("the start after the second zip"
      "auf die Fassung 2099-01-01 aktualisiert: 1 Frage geändert, 0 neu, 0 entfallen")
foreach(name frage.asc kurs.txt)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${user}/${name} ${second}/course/${name}
                  RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "%APPDATA%\\drill\\${name} is not the new edition's")
  endif()
endforeach()
foreach(name stat.dat timer.log)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${user}/${name} ${SCRATCH}/vorher/${name}
                  RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "%APPDATA%\\drill\\${name} lost the trainee's progress")
  endif()
endforeach()
start("the start after that" "")
if(said MATCHES "aktualisiert")
  message(FATAL_ERROR "the next start updated again: ${said}")
endif()

# LIESMICH.txt, "Für Lehrkräfte", as written: in the folder "drill".
function(teacher)
  execute_process(COMMAND ${WINE} ${program}/drill-bank.exe ${ARGN} WORKING_DIRECTORY ${program}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "drill-bank ${ARGN}: status ${status}\n${out}\n${err}")
  endif()
endfunction()
teacher(check kurs)
teacher(build kurs meinkurs)
execute_process(COMMAND ${CMAKE_COMMAND} -E env DRILL_DATA=Z:${program}/meinkurs
                ${WINE} ${program}/drill.exe /INDEX WORKING_DIRECTORY ${program}
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT out MATCHES "Index ist erstellt worden")
  message(FATAL_ERROR "drill.exe on the own course: ${status}\n${out}\n${err}")
endif()
teacher(build kurs meinkurs-neu)
teacher(migrate meinkurs meinkurs-neu)
message(STATUS "a second zip over the first updates %APPDATA%\\drill with its progress; "
               "the read-me's own course builds, runs and migrates")

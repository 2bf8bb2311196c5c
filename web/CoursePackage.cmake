# Packs the course for the site: drill.data holds its files one after the
# other, packed with gzip; kurs.json names them in that order with their
# sizes and holds the course's kurs.txt (its bytes in hex). The page reads
# kurs.json first and fetches drill.data only when the trainee's stored folder
# needs the course: on the first visit, for a new edition, or when a file of
# it is missing. A name the page would refuse (drill-page.js) stops the build.
#   cmake -DCOURSE=<built course folder> -DSITE=<site folder> -P CoursePackage.cmake
cmake_minimum_required(VERSION 3.25)
file(GLOB entries RELATIVE "${COURSE}" "${COURSE}/*")
list(SORT entries)
set(paths "")
set(listed "")
foreach(name IN LISTS entries)
  if(IS_DIRECTORY "${COURSE}/${name}")
    continue()
  endif()
  string(LENGTH "${name}" length)
  if(NOT name MATCHES "^[A-Za-z0-9_][A-Za-z0-9._-]*$" OR length GREATER 64)
    message(FATAL_ERROR "${COURSE}/${name}: a course file's name the page cannot take")
  endif()
  file(SIZE "${COURSE}/${name}" size)
  list(APPEND paths "${COURSE}/${name}")
  if(listed)
    string(APPEND listed ",\n")
  endif()
  string(APPEND listed "    [\"${name}\", ${size}]")
endforeach()
file(READ "${COURSE}/kurs.txt" edition HEX)
execute_process(COMMAND ${CMAKE_COMMAND} -E cat ${paths} OUTPUT_FILE "${SITE}/drill.data.raw"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "drill.data could not be written (${status})")
endif()
# Packed with gzip (no name, no time: the same course gives the same bytes):
# a tenth of the size, on the first visit over a school's or a phone's network.
execute_process(COMMAND gzip -9 -n -c "${SITE}/drill.data.raw" OUTPUT_FILE "${SITE}/drill.data.new"
                RESULT_VARIABLE status)
file(REMOVE "${SITE}/drill.data.raw")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "drill.data could not be packed (gzip: ${status})")
endif()
file(WRITE "${SITE}/kurs.json.new" "{\n  \"dateien\": [\n${listed}\n  ],\n  \"kurs\": \"${edition}\"\n}\n")
file(RENAME "${SITE}/drill.data.new" "${SITE}/drill.data")
file(RENAME "${SITE}/kurs.json.new" "${SITE}/kurs.json")

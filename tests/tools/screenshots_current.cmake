cmake_minimum_required(VERSION 3.25)
# The pictures of the README are what tools/screenshots.sh makes from the
# bundled course today: a picture that differs is stale.
set(out ${OUT}/pictures)
file(REMOVE_RECURSE ${out})
execute_process(COMMAND sh ${ROOT}/tools/screenshots.sh ${SCRIPT_TOOL} ${COURSE} ${out}
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "tools/screenshots.sh ended with ${status}")
endif()
file(GLOB made RELATIVE ${out} ${out}/*.png)
file(GLOB kept RELATIVE ${ROOT}/docs/bilder ${ROOT}/docs/bilder/*.png)
if(NOT made STREQUAL kept)
  message(FATAL_ERROR "the script makes ${made}, docs/bilder holds ${kept}")
endif()
foreach(picture IN LISTS made)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${out}/${picture}
                          ${ROOT}/docs/bilder/${picture} RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "docs/bilder/${picture} is stale: run tools/screenshots.sh "
                        "build/tools/drill-script build/share/drill/course docs/bilder")
  endif()
endforeach()

# Fails when a file outside src/platform includes SDL: the platform boundary
# stays one narrow interface.
file(GLOB_RECURSE files "${ROOT}/src/*.h" "${ROOT}/src/*.cpp" "${ROOT}/tools/*.cpp"
     "${ROOT}/tools/*.h" "${ROOT}/tests/*.cpp" "${ROOT}/bench/*.cpp")
set(offenders "")
foreach(file IN LISTS files)
  if(file MATCHES "/src/platform/" OR file MATCHES "/tests/realwindow/")
    continue()
  endif()
  file(STRINGS "${file}" hits REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]SDL")
  if(hits)
    list(APPEND offenders "${file}")
  endif()
endforeach()
if(offenders)
  message(FATAL_ERROR "SDL included outside src/platform: ${offenders}")
endif()
message(STATUS "SDL boundary kept")

# The installed program: the course, the tools and the font's licence are in
# place, the program holds no path of the build tree, and on a first start in
# an empty home it finds the course beside itself and copies it.
file(REMOVE_RECURSE ${PREFIX})
# Stripped, as a package ships it: the debug information names the build folder.
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} --strip
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE said)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install: ${status} ${said}")
endif()
foreach(name bin/drill bin/drill-bank share/drill/course/frage.asc share/drill/course/index.dat
        share/drill/course/logo.bld share/doc/drill/font/LICENSE.txt)
  if(NOT EXISTS ${PREFIX}/${name})
    message(FATAL_ERROR "not installed: ${name}")
  endif()
endforeach()
file(READ ${PREFIX}/share/doc/drill/font/LICENSE.txt licence)
if(NOT licence MATCHES "Copyright \\(c\\) 2010 Dimitar Toshkov Zhekov"
   OR NOT licence MATCHES "SIL OPEN FONT LICENSE Version 1\\.1")
  message(FATAL_ERROR "the font's licence lacks its copyright or its terms")
endif()

# The sanitizers keep the name of each compiled file for their reports, the
# generated glyph table's among them; any other build-tree path is a fault.
string(REGEX REPLACE "([][+.*?()^$|\\])" "\\\\\\1" build_pattern "${BUILD}/")
foreach(program drill drill-bank)
  file(STRINGS ${PREFIX}/bin/${program} texts LENGTH_MINIMUM 6 REGEX "${build_pattern}")
  list(FILTER texts EXCLUDE REGEX "${build_pattern}[^;]*\\.cpp$")
  if(texts)
    message(FATAL_ERROR "${program} holds build-tree paths: ${texts}")
  endif()
endforeach()

# A file only the installed course has proves where the copy came from.
file(WRITE ${PREFIX}/share/drill/course/installed.txt "installed\n")
set(DRILL ${PREFIX}/bin/drill)
set(COURSE ${PREFIX}/share/drill/course)
set(HOME_DIR ${PREFIX}/home)
include(${CMAKE_CURRENT_LIST_DIR}/first_start.cmake)
if(NOT EXISTS ${HOME_DIR}/.local/share/drill/installed.txt)
  message(FATAL_ERROR "the first start did not copy the installed course")
endif()
file(REMOVE_RECURSE ${PREFIX})

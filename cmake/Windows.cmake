# The Windows build: drill.exe and drill-bank.exe cross-compiled with
# mingw-w64 (cmake/mingw-w64-x86_64.cmake), the core tests run under wine, and
# the zip to hand out. The glyph table and the course are made by the native
# build's tools (tools/dev.sh windows builds it first), which cannot run here.
set(DRILL_HOST_BUILD "" CACHE PATH "The native build whose glyph table and course the Windows build takes")
set(DRILL_FONT_SOURCE ${DRILL_HOST_BUILD}/tools/fontgen/FontTable.cpp)
set(DRILL_COURSE_DIR ${DRILL_HOST_BUILD}/share/drill/course)
foreach(made IN ITEMS ${DRILL_FONT_SOURCE} ${DRILL_COURSE_DIR}/frage.asc)
  if(NOT EXISTS ${made})
    message(FATAL_ERROR "${made} is missing: build the native preset first "
                        "(cmake --build --preset default), or run tools/dev.sh windows.")
  endif()
endforeach()

# GCC 12's false alarms in its own string code at -O2 (GCC bug 105329 and kin).
add_compile_options(-Wno-restrict -Wno-maybe-uninitialized)

add_subdirectory(src)
add_subdirectory(tools/drill-bank)

# The zip: the programs, the course (built, and its source for a teacher's
# own), the licences and the German read-me.
set(DRILL_ZIP ${PROJECT_BINARY_DIR}/drill-windows-x64.zip)
set(staging ${PROJECT_BINARY_DIR}/zip/drill)
add_custom_command(
  OUTPUT ${DRILL_ZIP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${PROJECT_BINARY_DIR}/zip
  COMMAND ${CMAKE_COMMAND} -E make_directory ${staging}/lizenzen
  COMMAND ${CMAKE_STRIP} -o ${staging}/drill.exe $<TARGET_FILE:drill>
  COMMAND ${CMAKE_STRIP} -o ${staging}/drill-bank.exe $<TARGET_FILE:drill-bank>
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${DRILL_COURSE_DIR} ${staging}/course
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/sample/kurs ${staging}/kurs
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/packaging/windows/LIESMICH.txt ${staging}/
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/docs/font/LICENSE.txt
          ${staging}/lizenzen/Schrift-Terminus.txt
  COMMAND ${CMAKE_COMMAND} -E copy /usr/share/doc/mingw-w64-x86-64-dev/copyright
          ${staging}/lizenzen/Laufzeit-mingw-w64.txt
  COMMAND ${CMAKE_COMMAND} -E copy /usr/share/doc/gcc-mingw-w64-base/copyright
          ${staging}/lizenzen/Laufzeit-GCC.txt
  COMMAND ${CMAKE_COMMAND} -E chdir ${PROJECT_BINARY_DIR}/zip
          ${CMAKE_COMMAND} -E tar cf ${DRILL_ZIP} --format=zip drill
  DEPENDS drill drill-bank ${DRILL_COURSE_DIR}/frage.asc ${DRILL_COURSE_DIR}/kurs.txt
          ${PROJECT_SOURCE_DIR}/packaging/windows/LIESMICH.txt
  COMMENT "Packing drill-windows-x64.zip"
  VERBATIM)
add_custom_target(windows_zip ALL DEPENDS ${DRILL_ZIP})

if(BUILD_TESTING)
  enable_testing()
  add_subdirectory(tests/windows)
endif()

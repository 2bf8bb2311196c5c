# The Debian package made by cpack from the release build: its name, control
# fields and files, the menu entry and the icons, lintian without errors (its
# warnings are printed), and the programs extracted into a throw-away root,
# where /INFO answers and a first start from an empty home copies the course.
# Inputs: BUILD (the build folder), SCRATCH (a folder of its own), VERSION,
# ICON_SIZES.
file(REMOVE_RECURSE ${SCRATCH})
foreach(tool cpack dpkg dpkg-deb lintian desktop-file-validate)
  string(MAKE_C_IDENTIFIER ${tool} name)
  find_program(${name} ${tool})
  if(NOT ${name})
    message(FATAL_ERROR "${tool} is missing: tools/dev.sh test installs it")
  endif()
endforeach()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${ARGN}: status ${status}\n${out}${err}")
  endif()
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

run(${cpack} -G DEB --config ${BUILD}/CPackConfig.cmake -B ${SCRATCH})
run(${dpkg} --print-architecture)
string(STRIP "${out}" arch)
set(deb ${SCRATCH}/drill_${VERSION}_${arch}.deb)
if(NOT EXISTS ${deb})
  file(GLOB made ${SCRATCH}/*.deb)
  message(FATAL_ERROR "no ${deb}; cpack made: ${made}")
endif()

# Control fields: the dependencies come from the libraries the programs link.
run(${dpkg_deb} --field ${deb})
set(control "${out}")
foreach(field "Package: drill" "Version: ${VERSION}" "Architecture: ${arch}" "Section: education"
        "Priority: optional" "Maintainer: [^\n]+<[^\n]+@[^\n]+>"
        "Depends: [^\n]*libc6 \\(>= [^\n]*libsdl2-2\\.0-0 \\(>= [^\n]*libstdc\\+\\+6"
        "Description: [^\n]+\n [^\n]+")
  if(NOT control MATCHES "(^|\n)${field}")
    message(FATAL_ERROR "control lacks \"${field}\":\n${control}")
  endif()
endforeach()

# The file list: the programs, the whole built course and nothing else of it,
# the menu entry, the icons and the documents.
run(${dpkg_deb} --contents ${deb})
string(REGEX MATCHALL "\\./usr/[^\n]*[^/\n]\n" listed "${out}")
string(REGEX REPLACE "\\./usr/([^\n]*)\n" "\\1" listed "${listed}")
set(expected bin/drill bin/drill-bank share/applications/drill.desktop share/doc/drill/copyright
             share/doc/drill/changelog.gz share/doc/drill/font/LICENSE.txt)
file(GLOB course RELATIVE ${BUILD}/share/drill/course ${BUILD}/share/drill/course/*)
foreach(name IN LISTS course)
  list(APPEND expected share/drill/course/${name})
endforeach()
foreach(size IN LISTS ICON_SIZES)
  list(APPEND expected share/icons/hicolor/${size}x${size}/apps/drill.png)
endforeach()
list(SORT expected)
list(SORT listed)
if(NOT listed STREQUAL expected)
  message(FATAL_ERROR "the package holds:\n${listed}\nexpected:\n${expected}")
endif()
string(REGEX MATCHALL "[^\n]* \\./usr/bin/[^/\n]+" programs "${out}")
list(LENGTH programs count)
if(NOT count EQUAL 2)
  message(FATAL_ERROR "not two programs in /usr/bin:\n${out}")
endif()
foreach(line IN LISTS programs)
  if(NOT line MATCHES "^-rwxr-xr-x root/root ")
    message(FATAL_ERROR "a program without its mode or owner: ${line}")
  endif()
endforeach()

set(root ${SCRATCH}/root)
run(${dpkg_deb} -x ${deb} ${root})

# The menu entry: valid, German, in Education, starting the program with its icon.
set(entry ${root}/usr/share/applications/drill.desktop)
run(${desktop_file_validate} ${entry})
if(out OR err)
  message(FATAL_ERROR "desktop-file-validate: ${out}${err}")
endif()
file(READ ${entry} text)
foreach(line "Name=Drill-Trainer" "Comment=Prüfungsfragen für kaufmännische Auszubildende üben"
        "Exec=drill" "Icon=drill" "Categories=Education;" "Terminal=false")
  if(NOT text MATCHES "\n${line}\n")
    message(FATAL_ERROR "the menu entry lacks ${line}:\n${text}")
  endif()
endforeach()

# Each icon is a PNG of its size: the width and height of its header.
foreach(size IN LISTS ICON_SIZES)
  set(icon ${root}/usr/share/icons/hicolor/${size}x${size}/apps/drill.png)
  file(READ ${icon} head LIMIT 24 HEX)
  math(EXPR side "${size}" OUTPUT_FORMAT HEXADECIMAL)
  string(REGEX REPLACE "^0x" "" side "${side}")
  string(LENGTH "${side}" digits)
  math(EXPR pad "8 - ${digits}")
  string(REPEAT "0" ${pad} zeros)
  set(side "${zeros}${side}")
  if(NOT head STREQUAL "89504e470d0a1a0a0000000d49484452${side}${side}")
    message(FATAL_ERROR "${icon} is no ${size}×${size} PNG: ${head}")
  endif()
endforeach()

# Debian's documents: the changelog names this version.
execute_process(COMMAND gzip -dc ${root}/usr/share/doc/drill/changelog.gz OUTPUT_VARIABLE changelog)
if(NOT changelog MATCHES "^drill \\(${VERSION}\\) ")
  message(FATAL_ERROR "the changelog does not begin with version ${VERSION}:\n${changelog}")
endif()

# lintian: no errors; what it warns of is shown in the test's output.
execute_process(COMMAND ${lintian} --tag-display-limit 0 ${deb} RESULT_VARIABLE status
                OUTPUT_VARIABLE said ERROR_VARIABLE noise)
message(STATUS "lintian:\n${said}")
if(said MATCHES "(^|\n)E: " OR NOT status MATCHES "^[0-9]+$")
  message(FATAL_ERROR "lintian found errors (status ${status}):\n${said}${noise}")
endif()

# The programs as installed: /INFO answers, the program finds the course
# beside itself and a first start in an empty home copies it.
run(${CMAKE_COMMAND} -E env HOME=${SCRATCH}/info-home ${root}/usr/bin/drill /INFO)
if(NOT out MATCHES "Version")
  message(FATAL_ERROR "drill /INFO said: ${out}${err}")
endif()
set(DRILL ${root}/usr/bin/drill)
set(COURSE ${root}/usr/share/drill/course)
set(HOME_DIR ${SCRATCH}/home)
include(${CMAKE_CURRENT_LIST_DIR}/first_start.cmake)
run(${root}/usr/bin/drill-bank check ${HOME_DIR}/.local/share/drill)
file(REMOVE_RECURSE ${SCRATCH})

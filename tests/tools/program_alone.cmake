# The program configures with tests off while GoogleTest, Google Benchmark and
# X11 are out of reach: a test-only package that slips into the program's
# build is caught here, not on a packager's machine.
file(REMOVE_RECURSE ${SCRATCH})
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${SCRATCH} -G ${GENERATOR} -DBUILD_TESTING=OFF
          -DDRILL_FONT_FILE=${FONT} -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
          -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON -DCMAKE_DISABLE_FIND_PACKAGE_X11=ON
  RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "configure without the tests failed (${status}):\n${said}")
endif()
# The program is there; the tests and benchmarks are not.
file(READ ${SCRATCH}/CMakeFiles/TargetDirectories.txt targets)
if(NOT targets MATCHES "/src/CMakeFiles/drill\\.dir" OR targets MATCHES "drill_tests|drill_bench")
  message(FATAL_ERROR "the build without tests has the targets:\n${targets}")
endif()
file(REMOVE_RECURSE ${SCRATCH})

# Included by the Linux build's tests: its test run (ctest --preset default,
# so ./test) takes in the Windows build's tests, labelled "windows", which run
# under Wine. scripts/build builds both; when the Windows build is missing,
# one failing test says so instead of the Windows tests silently not running.
set(SASH_WINDOWS_BUILD_DIR "${CMAKE_SOURCE_DIR}/build/windows" CACHE PATH
    "The Windows build (preset windows) whose tests this build's test run takes in")
set(missing_script "${CMAKE_CURRENT_BINARY_DIR}/windows_build_missing.cmake")
file(WRITE "${missing_script}"
     "message(FATAL_ERROR \"The Windows build ${SASH_WINDOWS_BUILD_DIR} has no tests: run scripts/build\")\n")
set(include_file "${CMAKE_CURRENT_BINARY_DIR}/windows_tests.cmake")
file(WRITE "${include_file}" "\
if(EXISTS \"${SASH_WINDOWS_BUILD_DIR}/CTestTestfile.cmake\")
  subdirs(\"${SASH_WINDOWS_BUILD_DIR}\")
else()
  add_test(windows.build_present \"${CMAKE_COMMAND}\" -P \"${missing_script}\")
  set_tests_properties(windows.build_present PROPERTIES LABELS windows)
endif()
")
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")

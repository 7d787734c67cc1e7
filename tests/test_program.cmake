# sash_test_program(<name> SOURCES ... LIBS ...): the GoogleTest program
# test_<name>, as both the Linux and the Windows builds make their unit test
# programs; each build registers the program's tests its own way.
include("${CMAKE_CURRENT_LIST_DIR}/test_code.cmake")

function(sash_test_program name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(test_${name} ${T_SOURCES})
  target_link_libraries(test_${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(test_${name} PRIVATE "${CMAKE_SOURCE_DIR}/sash/src" "${CMAKE_CURRENT_SOURCE_DIR}")
  target_compile_definitions(test_${name} PRIVATE
    SOURCE_ROOT="${CMAKE_SOURCE_DIR}" BINARY_ROOT="${CMAKE_BINARY_DIR}")
  sash_test_code(test_${name})
endfunction()

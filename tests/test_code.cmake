# How test code is compiled. Test programs are most of the build: compiling
# them without optimisation and with line tables only (enough for a failure's
# backtrace), over one precompiled header of the libraries every test includes
# (GoogleTest and the JSON library), is what keeps a first build short. The
# code under test keeps the build's own flags.
#   sash_test_code(<target>)
# -pthread everywhere: test programs that use GTK get it from GTK's flags, and
# the header is only used where the macros it defines are the same.
# A build that wants warnings on its test code sets SASH_TEST_CODE_WARNINGS
# first: they go into the header too, as -Wpedantic changes what it defines.
# Fortified functions need optimisation; the hardening flags are the product's.
set(SASH_TEST_CODE_OPTIONS -O0 -g1 -U_FORTIFY_SOURCE $<$<PLATFORM_ID:Linux>:-pthread> ${SASH_TEST_CODE_WARNINGS})

if(NOT TARGET sash_test_pch)
  file(WRITE "${CMAKE_BINARY_DIR}/sash_test_pch.cpp" "// The precompiled header's own unit.\n")
  add_library(sash_test_pch STATIC "${CMAKE_BINARY_DIR}/sash_test_pch.cpp")
  target_link_libraries(sash_test_pch PRIVATE GTest::gtest GTest::gmock nlohmann_json::nlohmann_json)
  # The header is only used with the options it was made with.
  target_compile_options(sash_test_pch PRIVATE ${SASH_TEST_CODE_OPTIONS})
  target_precompile_headers(sash_test_pch PRIVATE
    <gtest/gtest.h> <gmock/gmock.h> <nlohmann/json.hpp>
    <chrono> <filesystem> <functional> <map> <memory> <optional> <set> <string> <string_view> <vector>)
endif()

function(sash_test_code target)
  target_compile_options(${target} PRIVATE ${SASH_TEST_CODE_OPTIONS})
  target_precompile_headers(${target} REUSE_FROM sash_test_pch)
endfunction()

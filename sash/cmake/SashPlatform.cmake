# The platform the core is built for, chosen here once. Core areas keep code
# that differs by platform in a sub-folder named after it (src/<area>/linux/,
# src/<area>/windows/), which sash_area adds to the area's sources; nothing
# else in the build or the code asks which platform it is.
if(WIN32)
  set(SASH_PLATFORM windows)
else()
  set(SASH_PLATFORM linux)
endif()

# The libraries the platform files call, by concern:
#   SASH_IDNA_LIBS     international domain names (util)
#   SASH_BROTLI_LIBS   the Brotli decoder of compressed assets (assets, generator)
#   SASH_GLIB_LIBS     GLib and GIO (the generator; the opener's desktop hand-off)
#   SASH_RANDOM_LIBS   the system's cryptographic random source (app)
#   SASH_SHELL_LIBS    the folders and the shell hand-off (areas, opener)
if(SASH_PLATFORM STREQUAL "linux")
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(BROTLI REQUIRED IMPORTED_TARGET libbrotlidec libbrotlienc)
  pkg_check_modules(GLIB REQUIRED IMPORTED_TARGET glib-2.0 gio-2.0)
  # ICU's UTS #46, as the web engines map domain names.
  pkg_check_modules(ICU REQUIRED IMPORTED_TARGET icu-uc)
  set(SASH_IDNA_LIBS PkgConfig::ICU)
  set(SASH_BROTLI_LIBS PkgConfig::BROTLI)
  set(SASH_GLIB_LIBS PkgConfig::GLIB)
  set(SASH_RANDOM_LIBS)
  set(SASH_SHELL_LIBS)
  set(SASH_GEN_DEPENDS sash-gen)  # what generated sources depend on: the generator built here
  return()
endif()

# Windows (MinGW-w64). The system's own facilities stand in where they exist:
# IdnToAscii for domain names, BCryptGenRandom for random bytes, the known
# folders and ShellExecuteExW.
set(SASH_IDNA_LIBS normaliz)
set(SASH_GLIB_LIBS)
set(SASH_RANDOM_LIBS bcrypt)
set(SASH_SHELL_LIBS shell32 ole32 uuid)

# Header-only and source-only libraries that Debian ships for Linux are used
# from copies in the build tree, never from /usr/include itself: that folder
# would put glibc's headers before MinGW's.
set(sash_deps_include "${CMAKE_BINARY_DIR}/windows-deps/include")
file(MAKE_DIRECTORY "${sash_deps_include}")
file(COPY /usr/include/nlohmann DESTINATION "${sash_deps_include}")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED GLOBAL)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE "${sash_deps_include}")
set(nlohmann_json_FOUND TRUE)

# Debian has no MinGW build of Brotli and ships no C source of it. The asset
# area compiles against its headers, but no Windows program here links the
# decoder: whatever serves compressed assets (the asset, app and configuration
# tests, a program) is Linux-only until a Windows build of the library is at
# hand. Those tests carry the label "linux".
file(COPY /usr/include/brotli DESTINATION "${sash_deps_include}")
add_library(sash_brotli_headers INTERFACE)
target_include_directories(sash_brotli_headers INTERFACE "${sash_deps_include}")
set(SASH_BROTLI_LIBS sash_brotli_headers)

# The generator runs on the build machine: the Linux build's own.
set(SASH_HOST_GENERATOR "${CMAKE_SOURCE_DIR}/build/default/sash/sash-gen" CACHE FILEPATH
    "The build machine's sash-gen, which writes the generated sources of the Windows build")
if(NOT EXISTS "${SASH_HOST_GENERATOR}")
  message(FATAL_ERROR "The Windows build runs the build machine's generator, ${SASH_HOST_GENERATOR}, "
                      "which is missing: build the default preset first (scripts/build does both).")
endif()
set(SASH_GEN_DEPENDS "${SASH_HOST_GENERATOR}")

# GoogleTest from Debian's source package, built with the cross compiler.
if(SASH_BUILD_TESTS AND NOT TARGET GTest::gtest)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  # Its own build defines the GTest:: targets.
  add_subdirectory(/usr/src/googletest "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL)
endif()

# Windows 10 and later: the API level of SetThreadDescription and of the
# known folders used here. Wide-character API names throughout.
add_compile_definitions(_WIN32_WINNT=0x0A00 WINVER=0x0A00 UNICODE _UNICODE NOMINMAX)

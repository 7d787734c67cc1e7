# Cross-builds for 64-bit Windows with Debian's MinGW-w64 compilers. The
# "posix" variant carries the winpthreads runtime that std::thread,
# std::mutex and std::condition_variable are built on.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(mingw_triple x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${mingw_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${mingw_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${mingw_triple}-windres)

# Libraries and headers come from the MinGW-w64 tree only, so no Linux build
# of a library can slip into a Windows program; programs (the generator, the
# emulator) are the build machine's.
set(CMAKE_FIND_ROOT_PATH /usr/${mingw_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config knows only the Linux libraries.
set(ENV{PKG_CONFIG_LIBDIR} "")

# The runtime libraries are linked in, so a test program runs under Wine (and
# on Windows) without MinGW's DLLs beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Test programs run under Wine, in a prefix of the build tree's own, with no
# display and no Wine chatter.
find_program(SASH_WINE wine64 PATHS /usr/lib/wine NO_CMAKE_FIND_ROOT_PATH)
if(SASH_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      "${CMAKE_CURRENT_LIST_DIR}/run-under-wine;${SASH_WINE};${CMAKE_BINARY_DIR}/wine-prefix")
endif()

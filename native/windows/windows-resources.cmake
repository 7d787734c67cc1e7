# Windows resources: the icon group from icons/icon.ico, the common-controls
# manifest and the version block, compiled with the MinGW-w64 resource compiler
# into a .res file. With the MinGW-w64 C++ compiler present, a GUI stub is also
# linked with the Windows link settings, so the image header can be checked.
# Needs identity.cmake. Defines the targets vornaset_windows_resources and
# vornaset_windows_stub with the property OUTPUT_FILE, when the tools exist.
include_guard(GLOBAL)

set(_win_dir "${CMAKE_CURRENT_LIST_DIR}")
set(_win_out "${CMAKE_CURRENT_BINARY_DIR}/windows")

# Link settings of the Windows executable: GUI subsystem 6.0 (no console),
# address-space randomisation with high-entropy addresses, data-execution
# prevention and terminal-server awareness.
set(VORNASET_WINDOWS_LINK_OPTIONS
    -mwindows -municode -Wl,--subsystem,windows:6.0 -Wl,--dynamicbase -Wl,--high-entropy-va
    -Wl,--nxcompat -Wl,--tsaware
    CACHE INTERNAL "Link options of the Windows executable")

find_program(VORNASET_WINDRES x86_64-w64-mingw32-windres
             DOC "MinGW-w64 resource compiler (Debian package binutils-mingw-w64-x86-64)")
find_program(VORNASET_MINGW_CXX x86_64-w64-mingw32-g++
             DOC "MinGW-w64 C++ compiler (Debian package g++-mingw-w64-x86-64)")

# RC string literals: quotes are doubled, backslashes escaped.
function(_vornaset_rc_text out text)
  string(REPLACE "\\" "\\\\" text "${text}")
  string(REPLACE "\"" "\"\"" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

if(NOT VORNASET_WINDRES)
  message(STATUS "Windows resources: x86_64-w64-mingw32-windres not found, not built")
  return()
endif()

_vornaset_rc_text(VORNASET_RC_PRODUCT "${VORNASET_PRODUCT_NAME}")
_vornaset_rc_text(VORNASET_RC_VERSION "${VORNASET_VERSION}")
_vornaset_rc_text(VORNASET_RC_ICON "${CMAKE_CURRENT_LIST_DIR}/../icons/icon.ico")
_vornaset_rc_text(VORNASET_RC_MANIFEST "${_win_dir}/vornaset.manifest")
set(VORNASET_RC_VERSION_WORDS
    "${VORNASET_VERSION_MAJOR},${VORNASET_VERSION_MINOR},${VORNASET_VERSION_PATCH},0")
configure_file("${_win_dir}/vornaset.rc.in" "${_win_out}/vornaset.rc" @ONLY)

add_custom_command(
  OUTPUT "${_win_out}/vornaset.res"
  COMMAND "${VORNASET_WINDRES}" --input-format=rc --output-format=res
          -i "${_win_out}/vornaset.rc" -o "${_win_out}/vornaset.res"
  DEPENDS "${_win_out}/vornaset.rc" "${_win_dir}/vornaset.manifest" "${CMAKE_CURRENT_LIST_DIR}/../icons/icon.ico"
  COMMENT "Compiling Windows resources")
add_custom_target(vornaset_windows_resources ALL DEPENDS "${_win_out}/vornaset.res")
set_target_properties(vornaset_windows_resources PROPERTIES OUTPUT_FILE "${_win_out}/vornaset.res")

if(NOT VORNASET_MINGW_CXX)
  message(STATUS "Windows GUI stub: x86_64-w64-mingw32-g++ not found, not linked")
  return()
endif()
add_custom_command(
  OUTPUT "${_win_out}/vornaset-res.o"
  COMMAND "${VORNASET_WINDRES}" --input-format=res --output-format=coff
          -i "${_win_out}/vornaset.res" -o "${_win_out}/vornaset-res.o"
  DEPENDS "${_win_out}/vornaset.res"
  COMMENT "Converting Windows resources for the linker")
add_custom_command(
  OUTPUT "${_win_out}/gui-stub.exe"
  COMMAND "${VORNASET_MINGW_CXX}" -O2 -o "${_win_out}/gui-stub.exe" "${_win_dir}/gui_stub.cpp"
          "${_win_out}/vornaset-res.o" ${VORNASET_WINDOWS_LINK_OPTIONS}
  DEPENDS "${_win_dir}/gui_stub.cpp" "${_win_out}/vornaset-res.o"
  COMMENT "Linking the Windows GUI stub")
add_custom_target(vornaset_windows_stub ALL DEPENDS "${_win_out}/gui-stub.exe")
set_target_properties(vornaset_windows_stub PROPERTIES OUTPUT_FILE "${_win_out}/gui-stub.exe")

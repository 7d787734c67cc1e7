# The framework's message catalogues: sash/po/<language>.po, compiled with
# msgfmt (which also checks them) into <prefix>/share/locale/<language>/
# LC_MESSAGES/sash.mo. Programs find the folder at the same place relative to
# themselves in the build tree as when installed (SASH_LOCALE_FROM_PROGRAM),
# so the build tree gets one copy per program folder level that holds programs:
# the build's root (native/, ./run's program) and tests/ (the test programs).
find_program(SASH_MSGFMT msgfmt DOC "msgfmt, which compiles the message catalogues (Debian package gettext)")
if(NOT SASH_MSGFMT)
  message(FATAL_ERROR "Sash compiles its message catalogues with msgfmt, from the Debian package gettext. "
                      "Run scripts/install-deps.")
endif()

file(RELATIVE_PATH SASH_LOCALE_FROM_PROGRAM "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_FULL_DATADIR}/locale")
file(GLOB sash_catalogues CONFIGURE_DEPENDS "${SASH_ROOT}/po/*.po")
set(sash_compiled)
foreach(catalogue IN LISTS sash_catalogues)
  get_filename_component(language "${catalogue}" NAME_WE)
  set(mo "${CMAKE_BINARY_DIR}/share/locale/${language}/LC_MESSAGES/sash.mo")
  set(test_mo "${CMAKE_BINARY_DIR}/tests/share/locale/${language}/LC_MESSAGES/sash.mo")
  add_custom_command(OUTPUT "${mo}" "${test_mo}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/share/locale/${language}/LC_MESSAGES"
            "${CMAKE_BINARY_DIR}/tests/share/locale/${language}/LC_MESSAGES"
    COMMAND "${SASH_MSGFMT}" --check -o "${mo}" "${catalogue}"
    COMMAND "${CMAKE_COMMAND}" -E copy "${mo}" "${test_mo}"
    DEPENDS "${catalogue}" COMMENT "Compiling the ${language} message catalogue")
  list(APPEND sash_compiled "${mo}")
  install(FILES "${mo}" DESTINATION "${CMAKE_INSTALL_DATADIR}/locale/${language}/LC_MESSAGES" COMPONENT runtime)
endforeach()
add_custom_target(sash_translations ALL DEPENDS ${sash_compiled})

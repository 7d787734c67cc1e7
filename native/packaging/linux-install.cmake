# Linux install layout: the program in bin/, its desktop entry, its icons in
# the hicolor theme and its AppStream metainfo, all named by the product's
# reverse-domain identifier as desktops and software centres expect.
# Needs identity.cmake. Components: "runtime" (the program), "desktop" (the rest).
include_guard(GLOBAL)
include(GNUInstallDirs)

set(_pkg_dir "${CMAKE_CURRENT_LIST_DIR}")
set(_pkg_out "${CMAKE_CURRENT_BINARY_DIR}/linux")
set(_icons "${CMAKE_CURRENT_LIST_DIR}/../icons")

# The executable's name on Linux: the target's output name (the product name
# unless the build changes it).
set(VORNASET_EXECUTABLE "${VORNASET_PRODUCT_NAME}")
if(TARGET vornaset)
  get_target_property(_output_name vornaset OUTPUT_NAME)
  set(VORNASET_EXECUTABLE "vornaset")
  if(_output_name)
    set(VORNASET_EXECUTABLE "${_output_name}")
  endif()
  install(TARGETS vornaset RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT runtime)
endif()

configure_file("${_pkg_dir}/desktop-entry.desktop.in" "${_pkg_out}/${VORNASET_IDENTIFIER}.desktop" @ONLY)
configure_file("${_pkg_dir}/metainfo.xml.in" "${_pkg_out}/${VORNASET_IDENTIFIER}.metainfo.xml" @ONLY)
install(FILES "${_pkg_out}/${VORNASET_IDENTIFIER}.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications" COMPONENT desktop)
install(FILES "${_pkg_out}/${VORNASET_IDENTIFIER}.metainfo.xml"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo" COMPONENT desktop)

# Icon file -> hicolor size directory. The 256-pixel picture also serves the
# 128x128@2 directory, which HiDPI desktops use at scale 2.
foreach(pair "32x32.png=32x32" "128x128.png=128x128" "128x128@2x.png=256x256" "128x128@2x.png=128x128@2")
  string(REPLACE "=" ";" pair "${pair}")
  list(GET pair 0 file)
  list(GET pair 1 size)
  install(FILES "${_icons}/${file}" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}/apps"
          RENAME "${VORNASET_IDENTIFIER}.png" COMPONENT desktop)
endforeach()

# Linux install layout: the program in bin/ with its web process extension in
# lib/sash/<identifier>/web-extensions/, and (from Sash's desktop files)
# its desktop entry, its icon in every size of icons/icon.ico in the hicolor
# theme and its AppStream metainfo, all named by the product's reverse-domain
# identifier as desktops and software centres expect.
# Needs identity.cmake. Components: "runtime" (the program), "desktop" (the rest).
include_guard(GLOBAL)
include(GNUInstallDirs)
include(SashDesktop)

if(TARGET vornaset)
  install(TARGETS vornaset RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT runtime)
  sash_install_web_extension(CONFIG "${VORNASET_CONFIG_FILE}" COMPONENT runtime)
endif()
sash_desktop_files(vornaset CONFIG "${VORNASET_CONFIG_FILE}" ICON "${CMAKE_CURRENT_LIST_DIR}/../icons/icon.ico"
  DESKTOP_ENTRY "${CMAKE_CURRENT_LIST_DIR}/vornaset.desktop.in"
  METAINFO "${CMAKE_CURRENT_LIST_DIR}/vornaset.metainfo.xml.in"
  TRANSLATIONS "${CMAKE_CURRENT_LIST_DIR}/../../po"
  COMPONENT desktop)

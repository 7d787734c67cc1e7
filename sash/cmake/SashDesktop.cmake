# The files that make a Sash program a desktop application on Linux: its
# desktop entry, its icon in the hicolor theme, its AppStream metainfo, all
# named after the configuration's identifier as desktops and software centres
# expect, and installed with the program.
#   sash_desktop_files(<program target> CONFIG <sash.conf.json> ICON <icon.ico>
#                      [DESKTOP_ENTRY <template>] [METAINFO <template>]
#                      [TRANSLATIONS <po folder>] [COMPONENT <install component>])
# Templates are configured with @ONLY and see the SASH_APP_* variables of
# sash_app_identity(); without them the framework's own are used. Every
# picture of the .ico file becomes the icon of its size (ImageMagick, Debian
# package imagemagick, extracts them when the program is built). With
# TRANSLATIONS, the desktop entry's Name, GenericName, Comment and Keywords and
# the metainfo's texts carry the translations of the catalogues in that folder
# (the languages its LINGUAS file names), merged in by msgfmt's desktop and XML
# modes (Debian package gettext).
include_guard(GLOBAL)
include(GNUInstallDirs)
include("${CMAKE_CURRENT_LIST_DIR}/SashAppIdentity.cmake")
set(SASH_DESKTOP_TEMPLATES "${CMAKE_CURRENT_LIST_DIR}/linux" CACHE INTERNAL "Sash's desktop file templates")
set(SASH_ICON_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/SashIcons.cmake" CACHE INTERNAL "Sash's icon extraction script")

function(sash_desktop_files target)
  cmake_parse_arguments(D "" "CONFIG;ICON;DESKTOP_ENTRY;METAINFO;TRANSLATIONS;COMPONENT" "" ${ARGN})
  foreach(required IN ITEMS CONFIG ICON)
    if(NOT D_${required})
      message(FATAL_ERROR "sash_desktop_files(${target}): ${required} is required")
    endif()
  endforeach()
  if(NOT D_DESKTOP_ENTRY)
    set(D_DESKTOP_ENTRY "${SASH_DESKTOP_TEMPLATES}/app.desktop.in")
  endif()
  if(NOT D_METAINFO)
    set(D_METAINFO "${SASH_DESKTOP_TEMPLATES}/app.metainfo.xml.in")
  endif()
  if(NOT D_COMPONENT)
    set(D_COMPONENT desktop)
  endif()
  find_program(SASH_MAGICK_CONVERT convert DOC "ImageMagick's convert (Debian package imagemagick)")
  find_program(SASH_MAGICK_IDENTIFY identify DOC "ImageMagick's identify (Debian package imagemagick)")
  if(NOT SASH_MAGICK_CONVERT OR NOT SASH_MAGICK_IDENTIFY)
    message(FATAL_ERROR "sash_desktop_files(${target}) takes the icon sizes out of ${D_ICON} with ImageMagick, "
                        "from the Debian package imagemagick")
  endif()

  sash_app_identity("${D_CONFIG}" ${target})
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}_desktop")
  set(entry "${out}/${SASH_APP_IDENTIFIER}.desktop")
  set(metainfo "${out}/${SASH_APP_IDENTIFIER}.metainfo.xml")
  if(D_TRANSLATIONS)
    # The English files are the templates the translations are merged into.
    configure_file("${D_DESKTOP_ENTRY}" "${out}/english/${SASH_APP_IDENTIFIER}.desktop" @ONLY)
    configure_file("${D_METAINFO}" "${out}/english/${SASH_APP_IDENTIFIER}.metainfo.xml" @ONLY)
    find_program(SASH_MSGFMT msgfmt DOC "msgfmt (Debian package gettext)")
    if(NOT SASH_MSGFMT)
      message(FATAL_ERROR "sash_desktop_files(${target}) merges translations with msgfmt, from the Debian package gettext")
    endif()
    file(GLOB catalogues CONFIGURE_DEPENDS "${D_TRANSLATIONS}/*.po")
    add_custom_command(OUTPUT "${entry}" "${metainfo}"
      COMMAND "${SASH_MSGFMT}" --desktop --template "${out}/english/${SASH_APP_IDENTIFIER}.desktop"
              -d "${D_TRANSLATIONS}" -o "${entry}"
      COMMAND "${SASH_MSGFMT}" --xml --template "${out}/english/${SASH_APP_IDENTIFIER}.metainfo.xml"
              -d "${D_TRANSLATIONS}" -o "${metainfo}"
      DEPENDS ${catalogues} "${D_TRANSLATIONS}/LINGUAS" "${out}/english/${SASH_APP_IDENTIFIER}.desktop"
              "${out}/english/${SASH_APP_IDENTIFIER}.metainfo.xml"
      COMMENT "Merging the translations into ${SASH_APP_IDENTIFIER}'s desktop entry and metainfo")
    add_custom_target(${target}_desktop_translations ALL DEPENDS "${entry}" "${metainfo}")
  else()
    configure_file("${D_DESKTOP_ENTRY}" "${entry}" @ONLY)
    configure_file("${D_METAINFO}" "${metainfo}" @ONLY)
  endif()
  install(FILES "${entry}" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications" COMPONENT ${D_COMPONENT})
  install(FILES "${metainfo}" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo" COMPONENT ${D_COMPONENT})

  # Built with the program, so that installing never finds the folder missing.
  add_custom_command(OUTPUT "${out}/icons.stamp"
    COMMAND "${CMAKE_COMMAND}" -DICO=${D_ICON} -DNAME=${SASH_APP_IDENTIFIER} -DOUT=${out}/icons
            -DCONVERT=${SASH_MAGICK_CONVERT} -DIDENTIFY=${SASH_MAGICK_IDENTIFY} -P "${SASH_ICON_SCRIPT}"
    COMMAND "${CMAKE_COMMAND}" -E touch "${out}/icons.stamp"
    DEPENDS "${D_ICON}" "${SASH_ICON_SCRIPT}" COMMENT "Taking the icon sizes out of ${D_ICON}")
  add_custom_target(${target}_icons ALL DEPENDS "${out}/icons.stamp")
  if(TARGET ${target})
    add_dependencies(${target} ${target}_icons)
  endif()
  install(DIRECTORY "${out}/icons/" DESTINATION "${CMAKE_INSTALL_DATADIR}/icons" COMPONENT ${D_COMPONENT})
  set_property(GLOBAL APPEND PROPERTY SASH_DESKTOP_ENTRY_${target} "${out}/${SASH_APP_IDENTIFIER}.desktop")
endfunction()

# Installs Sash as a CMake package: the public headers, the libraries, the
# generator, the built-in permission manifests and lib/cmake/Sash, whose
# targets an application links (Sash::core, Sash::opener, Sash::gtk).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(sash_package_folder "${CMAKE_INSTALL_LIBDIR}/cmake/Sash")
set(sash_data_folder "${CMAKE_INSTALL_DATADIR}/sash")

set_target_properties(sash PROPERTIES EXPORT_NAME core)
set_target_properties(sash_host_gtk PROPERTIES EXPORT_NAME gtk)
set_target_properties(sash_web_extension PROPERTIES EXPORT_NAME web-extension)
set_target_properties(sash-gen PROPERTIES EXPORT_NAME gen)
set_target_properties(sash_scripts PROPERTIES EXPORT_NAME scripts)
set_target_properties(sash_opener_scripts PROPERTIES EXPORT_NAME opener_scripts)

install(TARGETS sash sash_util sash_config sash_assets sash_bridge sash_acl sash_dispatch sash_events
                sash_areas sash_app sash_scripts sash_opener sash_opener_scripts sash_host_gtk
        EXPORT SashTargets
        ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}" COMPONENT development)
install(TARGETS sash-gen EXPORT SashTargets RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT development)
install(DIRECTORY "${SASH_ROOT}/include/" "${SASH_ROOT}/plugins/opener/include/"
        DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}" COMPONENT development)
install(DIRECTORY "${SASH_ROOT}/permissions/" DESTINATION "${sash_data_folder}/permissions" COMPONENT development)
install(DIRECTORY "${SASH_ROOT}/plugins/opener/permissions/"
        DESTINATION "${sash_data_folder}/plugins/opener/permissions" COMPONENT development)

install(EXPORT SashTargets NAMESPACE Sash:: DESTINATION "${sash_package_folder}" COMPONENT development)
set(SASH_PACKAGE_WEB_EXTENSION_FROM_PROGRAM "${sash_web_extension_from_program}")
configure_package_config_file("${CMAKE_CURRENT_LIST_DIR}/SashConfig.cmake.in"
  "${CMAKE_CURRENT_BINARY_DIR}/package/SashConfig.cmake"
  INSTALL_DESTINATION "${sash_package_folder}" PATH_VARS sash_data_folder)
write_basic_package_version_file("${CMAKE_CURRENT_BINARY_DIR}/package/SashConfigVersion.cmake"
  VERSION "${PROJECT_VERSION}" COMPATIBILITY SameMinorVersion)
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/package/SashConfig.cmake"
              "${CMAKE_CURRENT_BINARY_DIR}/package/SashConfigVersion.cmake"
              "${CMAKE_CURRENT_LIST_DIR}/SashContext.cmake"
              "${CMAKE_CURRENT_LIST_DIR}/SashAppIdentity.cmake"
              "${CMAKE_CURRENT_LIST_DIR}/SashDesktop.cmake"
              "${CMAKE_CURRENT_LIST_DIR}/SashIcons.cmake"
              "${CMAKE_CURRENT_LIST_DIR}/SashDebian.cmake"
              "${CMAKE_CURRENT_LIST_DIR}/SashDebianBuild.cmake"
        DESTINATION "${sash_package_folder}" COMPONENT development)
install(DIRECTORY "${CMAKE_CURRENT_LIST_DIR}/linux/" DESTINATION "${sash_package_folder}/linux" COMPONENT development)

# Installs Sash as a CMake package: the public headers, the libraries, the
# generator, the web process extension, the built-in permission manifests and
# lib/cmake/Sash, whose targets an application links (Sash::core,
# Sash::opener, Sash::gtk).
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
                sash_areas sash_browser sash_app sash_scripts sash_opener sash_opener_scripts sash_host_gtk
        EXPORT SashTargets
        ARCHIVE DESTINATION "${CMAKE_INSTALL_LIBDIR}" COMPONENT development)
install(TARGETS sash-gen EXPORT SashTargets RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}" COMPONENT development)
# The web process extension applications take theirs from: sash_add_context
# copies it into each application's lib/sash/<identifier>/web-extensions. No
# program loads it from here, and no identifier (a reverse-domain name, so
# dotted) can name this folder.
install(TARGETS sash_web_extension EXPORT SashTargets
        LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}/sash/web-extension" COMPONENT development)
# The headers an application writes with, the host's entry point and what
# they include; the rest of include/ serves the framework's own hosts and
# tests, changes with them, and is not installed.
set(sash_public_headers
  app.hpp args.hpp bytes.hpp call.hpp generated.hpp generated_context.hpp plugin.hpp result.hpp task_pool.hpp
  host/gtk.hpp host/host.hpp host/image_decoder.hpp host/menu_display.hpp host/web_view_services.hpp
  host/window_actions.hpp host/window_event_sink.hpp host/window_queries.hpp
  acl/acl.hpp acl/acl_data.hpp acl/glob.hpp app/context.hpp app/context_thread.hpp app/invoke_key.hpp
  assets/asset_table.hpp bridge/posted_message.hpp bridge/posted_message_reply.hpp config/config.hpp
  dispatch/app_command_callers.hpp dispatch/app_origins.hpp dispatch/dispatch.hpp dispatch/plugin_registry.hpp
  util/http.hpp util/semver.hpp util/url.hpp)
foreach(header IN LISTS sash_public_headers)
  get_filename_component(folder "${header}" DIRECTORY)
  install(FILES "${SASH_ROOT}/include/sash/${header}" DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}/sash/${folder}"
          COMPONENT development)
endforeach()
install(DIRECTORY "${SASH_ROOT}/plugins/opener/include/" DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}" COMPONENT development)
install(DIRECTORY "${SASH_ROOT}/permissions/" DESTINATION "${sash_data_folder}/permissions" COMPONENT development)
install(DIRECTORY "${SASH_ROOT}/plugins/opener/permissions/"
        DESTINATION "${sash_data_folder}/plugins/opener/permissions" COMPONENT development)
# The package's Sash::opener names its manifests where they are installed.
file(WRITE "${CMAKE_CURRENT_BINARY_DIR}/package/plugins/opener.cmake"
     "sash_plugin_permissions(Sash::opener \"\${SASH_DATA_FOLDER}/plugins/opener/permissions\")\n")
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/package/plugins/opener.cmake"
        DESTINATION "${sash_package_folder}/plugins" COMPONENT development)

install(EXPORT SashTargets NAMESPACE Sash:: DESTINATION "${sash_package_folder}" COMPONENT development)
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

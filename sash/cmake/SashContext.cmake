# The functions an application builds its compiled context with. Used by the
# framework's own tree and installed with the Sash package (lib/cmake/Sash).
include("${CMAKE_CURRENT_LIST_DIR}/SashAppIdentity.cmake")

# A plugin's permission manifests travel with its library target, so an
# application names the plugins it registers and gets their permissions; the
# framework itself names no plugin.
#   sash_plugin_permissions(<plugin target> <folder of manifests>)
function(sash_plugin_permissions target folder)
  set_property(TARGET ${target} PROPERTY SASH_PERMISSIONS "${folder}")
endfunction()

# Compiles an application's configuration, icon, web directory and permissions
# into the library <target>, which defines the functions of sash/generated.hpp.
# SINGLE_SIGN_ON_HOSTS, when given, replaces the source's
# app.network.singleSignOnHosts (what a company sets when it builds its package).
#   sash_generate_context(<target> CONFIG <file> [URL <url>] ICON <ico>
#                         FRONTEND <dir> PERMISSIONS <dir>... [PLUGINS <plugin target>...]
#                         [SINGLE_SIGN_ON_HOSTS <host>...])
function(sash_generate_context target)
  cmake_parse_arguments(G "" "CONFIG;URL;ICON;FRONTEND" "PERMISSIONS;PLUGINS;SINGLE_SIGN_ON_HOSTS" ${ARGN})
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}")
  file(GLOB_RECURSE frontend_files CONFIGURE_DEPENDS "${G_FRONTEND}/*")
  foreach(plugin IN LISTS G_PLUGINS)
    if(NOT TARGET ${plugin})
      message(FATAL_ERROR "sash_generate_context(${target}): the plugin ${plugin} is no target")
    endif()
    get_target_property(plugin_permissions ${plugin} SASH_PERMISSIONS)
    if(NOT plugin_permissions)
      message(FATAL_ERROR "sash_generate_context(${target}): the plugin ${plugin} names no permission "
                          "manifests (sash_plugin_permissions)")
    endif()
    list(APPEND G_PERMISSIONS "${plugin_permissions}")
  endforeach()
  set(permission_files)
  foreach(dir IN LISTS G_PERMISSIONS)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS "${dir}/*.json")
    list(APPEND permission_files ${files})
  endforeach()
  set(url_args)
  if(G_URL)
    set(url_args --url "${G_URL}")
  endif()
  if(G_SINGLE_SIGN_ON_HOSTS)
    list(JOIN G_SINGLE_SIGN_ON_HOSTS "," hosts)
    list(APPEND url_args --single-sign-on-hosts "${hosts}")
  endif()
  add_custom_command(OUTPUT "${out}/config.gen.cpp"
    COMMAND ${SASH_GEN_COMMAND} config --config "${G_CONFIG}" ${url_args} --out "${out}/config.gen.cpp"
    DEPENDS ${SASH_GEN_DEPENDS} "${G_CONFIG}" COMMENT "Compiling configuration ${G_CONFIG}")
  add_custom_command(OUTPUT "${out}/icon.gen.cpp"
    COMMAND ${SASH_GEN_COMMAND} icon --ico "${G_ICON}" --out "${out}/icon.gen.cpp"
    DEPENDS ${SASH_GEN_DEPENDS} "${G_ICON}" COMMENT "Compiling default window icon ${G_ICON}")
  add_custom_command(OUTPUT "${out}/assets.gen.cpp"
    COMMAND ${SASH_GEN_COMMAND} assets --dir "${G_FRONTEND}" --out "${out}/assets.gen.cpp"
    DEPENDS ${SASH_GEN_DEPENDS} ${frontend_files} COMMENT "Compressing web directory ${G_FRONTEND}")
  add_custom_command(OUTPUT "${out}/acl.gen.cpp"
    COMMAND ${SASH_GEN_COMMAND} acl --out "${out}/acl.gen.cpp" ${G_PERMISSIONS}
    DEPENDS ${SASH_GEN_DEPENDS} ${permission_files} COMMENT "Compiling permission set")
  add_library(${target} STATIC
    "${out}/config.gen.cpp" "${out}/icon.gen.cpp" "${out}/assets.gen.cpp" "${out}/acl.gen.cpp")
  target_link_libraries(${target} PUBLIC ${SASH_CONTEXT_LIBS})
endfunction()

# Where the GTK host of the application whose configuration source is
# <config> looks for its web process extension, relative to the program's
# folder: lib/sash/<identifier>/web-extensions beside bin/. The engine loads
# every module of that folder, and the folder is the application's own, so two
# applications installed in one prefix, or shipped in two Debian packages,
# never claim the same file.
#   sash_web_extension_folder(<config> <variable>)
function(sash_web_extension_folder config variable)
  if(NOT EXISTS "${config}")
    message(FATAL_ERROR "${config}: the configuration source is missing")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${config}")
  file(READ "${config}" text)
  string(JSON identifier ERROR_VARIABLE error GET "${text}" identifier)
  if(error)
    message(FATAL_ERROR "${config}: cannot read identifier: ${error}")
  endif()
  sash_check_identifier("${config}" "${identifier}")
  set(${variable} "${SASH_FOLDER_FROM_PROGRAM}/${identifier}/web-extensions" PARENT_SCOPE)
endfunction()

# Copies the web process extension to where the application's programs, built
# into each <program folder>, look for it, before <context target> (the
# application's compiled context, which those programs link) is built.
#   sash_copy_web_extension(<context target> CONFIG <config> PROGRAM_FOLDERS <folder>...)
function(sash_copy_web_extension target)
  cmake_parse_arguments(C "" "CONFIG" "PROGRAM_FOLDERS" ${ARGN})
  sash_web_extension_folder("${C_CONFIG}" folder)
  set(copies)
  set(commands)
  foreach(program_folder IN LISTS C_PROGRAM_FOLDERS)
    set(copy_folder "${program_folder}/${folder}")
    cmake_path(NORMAL_PATH copy_folder)
    list(APPEND copies "${copy_folder}/${SASH_WEB_EXTENSION_FILE}")
    list(APPEND commands COMMAND "${CMAKE_COMMAND}" -E make_directory "${copy_folder}"
                         COMMAND "${CMAKE_COMMAND}" -E copy "$<TARGET_FILE:${SASH_WEB_EXTENSION_TARGET}>" "${copy_folder}/")
  endforeach()
  add_custom_command(OUTPUT ${copies} ${commands} DEPENDS ${SASH_WEB_EXTENSION_TARGET}
                     COMMENT "Copying the web process extension beside the programs of ${target}" VERBATIM)
  add_custom_target(${target}_web_extension DEPENDS ${copies})
  add_dependencies(${target} ${target}_web_extension)
endfunction()

# Installs the web process extension where the application's programs,
# installed in the prefix's bin/, look for it.
#   sash_install_web_extension(CONFIG <config> [COMPONENT <install component>])
function(sash_install_web_extension)
  cmake_parse_arguments(I "" "CONFIG;COMPONENT" "" ${ARGN})
  sash_web_extension_folder("${I_CONFIG}" folder)
  include(GNUInstallDirs)
  set(destination "${CMAKE_INSTALL_BINDIR}/${folder}")
  cmake_path(NORMAL_PATH destination)
  set(component)
  if(I_COMPONENT)
    set(component COMPONENT "${I_COMPONENT}")
  endif()
  install(FILES "$<TARGET_FILE:${SASH_WEB_EXTENSION_TARGET}>" DESTINATION "${destination}" ${component})
endfunction()

# What an application calls: its configuration source, icon, web folder and
# capability folders become the library <target>, with the built-in areas'
# permission manifests and those of the plugins it registers (PLUGINS, e.g.
# Sash::opener) added. Programs built in this folder link it together with
# Sash::core, the plugins' libraries and a host (Sash::gtk).
#   sash_add_context(<target> CONFIG <file> ICON <ico> FRONTEND <dir>
#                    [CAPABILITIES <dir>...] [PLUGINS <plugin target>...] [URL <first window's address>]
#                    [SINGLE_SIGN_ON_HOSTS <host>...])
# With the GTK host, the web process extension is copied where the programs
# look for it and installed where the installed programs do. Programs are put
# in the bin/ folder of the build (CMAKE_RUNTIME_OUTPUT_DIRECTORY, when not
# set already), so the build has the installed layout.
function(sash_add_context target)
  cmake_parse_arguments(A "" "CONFIG;ICON;FRONTEND;URL" "CAPABILITIES;PLUGINS;SINGLE_SIGN_ON_HOSTS" ${ARGN})
  foreach(required IN ITEMS CONFIG ICON FRONTEND)
    if(NOT A_${required})
      message(FATAL_ERROR "sash_add_context(${target}): ${required} is required")
    endif()
  endforeach()
  foreach(path IN LISTS A_CONFIG A_ICON A_FRONTEND A_CAPABILITIES)
    if(NOT EXISTS "${path}")
      message(FATAL_ERROR "sash_add_context(${target}): ${path} does not exist")
    endif()
  endforeach()
  sash_generate_context(${target} CONFIG "${A_CONFIG}" URL "${A_URL}" ICON "${A_ICON}" FRONTEND "${A_FRONTEND}"
                        PERMISSIONS ${SASH_BUILTIN_PERMISSIONS} ${A_CAPABILITIES} PLUGINS ${A_PLUGINS}
                        SINGLE_SIGN_ON_HOSTS ${A_SINGLE_SIGN_ON_HOSTS})
  if(SASH_WEB_EXTENSION_TARGET AND TARGET ${SASH_WEB_EXTENSION_TARGET})
    if(NOT CMAKE_RUNTIME_OUTPUT_DIRECTORY)
      set(CMAKE_RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bin")
      set(CMAKE_RUNTIME_OUTPUT_DIRECTORY "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}" PARENT_SCOPE)
    endif()
    sash_copy_web_extension(${target} CONFIG "${A_CONFIG}" PROGRAM_FOLDERS "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
    sash_install_web_extension(CONFIG "${A_CONFIG}")
  endif()
endfunction()

# Build helpers for the Sash framework and the applications built on it.

set(SASH_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." CACHE INTERNAL "Sash source root")

set(SASH_WARNINGS -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)

include("${CMAKE_CURRENT_LIST_DIR}/SashPlatform.cmake")

# One core area: the sources under sash/src/<name>/ and its platform's
# sub-folder (sash/src/<name>/linux/ or .../windows/) as the library sash_<name>.
function(sash_area name)
  cmake_parse_arguments(A "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS "${SASH_ROOT}/src/${name}/*.cpp" "${SASH_ROOT}/src/${name}/${SASH_PLATFORM}/*.cpp")
  if(srcs)
    add_library(sash_${name} STATIC ${srcs})
    target_include_directories(sash_${name} PUBLIC "${SASH_ROOT}/include" PRIVATE "${SASH_ROOT}/src")
    target_link_libraries(sash_${name} PUBLIC ${A_DEPS})
    target_compile_options(sash_${name} PRIVATE ${SASH_WARNINGS})
    set_target_properties(sash_${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  else()
    add_library(sash_${name} INTERFACE)
    target_include_directories(sash_${name} INTERFACE "${SASH_ROOT}/include")
    target_link_libraries(sash_${name} INTERFACE ${A_DEPS})
  endif()
  add_library(sash::${name} ALIAS sash_${name})
endfunction()

# Embeds text files (page scripts) as std::string_view constants.
#   sash_embed(<target> NAMESPACE <ns> HEADER <name.hpp> FILES <ident>=<path> ...)
function(sash_embed target)
  cmake_parse_arguments(E "" "NAMESPACE;HEADER" "FILES" ${ARGN})
  set(out_dir "${CMAKE_CURRENT_BINARY_DIR}/${target}_embed")
  set(deps)
  foreach(entry IN LISTS E_FILES)
    string(REGEX REPLACE "^[^=]*=" "" path "${entry}")
    list(APPEND deps "${path}")
  endforeach()
  add_custom_command(
    OUTPUT "${out_dir}/${E_HEADER}" "${out_dir}/${target}_embed.cpp"
    COMMAND sash-gen embed --namespace "${E_NAMESPACE}" --header "${out_dir}/${E_HEADER}"
            --out "${out_dir}/${target}_embed.cpp" ${E_FILES}
    DEPENDS ${SASH_GEN_DEPENDS} ${deps}
    COMMENT "Embedding page scripts for ${target}")
  add_library(${target} STATIC "${out_dir}/${target}_embed.cpp")
  target_include_directories(${target} PUBLIC "${out_dir}")
  target_compile_features(${target} PUBLIC cxx_std_20)
endfunction()

# Compiles an application's configuration, icon, web directory and permissions
# into the library <target>, which defines the functions of sash/generated.hpp.
#   sash_generate_context(<target> CONFIG <file> HOSTED_URL <url> ICON <ico>
#                         FRONTEND <dir> PERMISSIONS <dir>...)
function(sash_generate_context target)
  cmake_parse_arguments(G "" "CONFIG;URL;ICON;FRONTEND" "PERMISSIONS" ${ARGN})
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}")
  file(GLOB_RECURSE frontend_files CONFIGURE_DEPENDS "${G_FRONTEND}/*")
  set(permission_files)
  foreach(dir IN LISTS G_PERMISSIONS)
    file(GLOB_RECURSE files CONFIGURE_DEPENDS "${dir}/*.json")
    list(APPEND permission_files ${files})
  endforeach()
  set(url_args)
  if(G_URL)
    set(url_args --url "${G_URL}")
  endif()
  add_custom_command(OUTPUT "${out}/config.gen.cpp"
    COMMAND sash-gen config --config "${G_CONFIG}" ${url_args} --out "${out}/config.gen.cpp"
    DEPENDS ${SASH_GEN_DEPENDS} "${G_CONFIG}" COMMENT "Compiling configuration ${G_CONFIG}")
  add_custom_command(OUTPUT "${out}/icon.gen.cpp"
    COMMAND sash-gen icon --ico "${G_ICON}" --out "${out}/icon.gen.cpp"
    DEPENDS ${SASH_GEN_DEPENDS} "${G_ICON}" COMMENT "Compiling default window icon ${G_ICON}")
  add_custom_command(OUTPUT "${out}/assets.gen.cpp"
    COMMAND sash-gen assets --dir "${G_FRONTEND}" --out "${out}/assets.gen.cpp"
    DEPENDS ${SASH_GEN_DEPENDS} ${frontend_files} COMMENT "Compressing web directory ${G_FRONTEND}")
  add_custom_command(OUTPUT "${out}/acl.gen.cpp"
    COMMAND sash-gen acl --out "${out}/acl.gen.cpp" ${G_PERMISSIONS}
    DEPENDS ${SASH_GEN_DEPENDS} ${permission_files} COMMENT "Compiling permission set")
  add_library(${target} STATIC
    "${out}/config.gen.cpp" "${out}/icon.gen.cpp" "${out}/assets.gen.cpp" "${out}/acl.gen.cpp")
  target_link_libraries(${target} PUBLIC sash::config sash::assets sash::acl)
endfunction()

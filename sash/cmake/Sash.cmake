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
    target_include_directories(sash_${name} PUBLIC "$<BUILD_INTERFACE:${SASH_ROOT}/include>" "$<INSTALL_INTERFACE:include>"
                               PRIVATE "${SASH_ROOT}/src")
    target_link_libraries(sash_${name} PUBLIC ${A_DEPS})
    target_compile_options(sash_${name} PRIVATE ${SASH_WARNINGS})
    set_target_properties(sash_${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  else()
    add_library(sash_${name} INTERFACE)
    target_include_directories(sash_${name} INTERFACE "$<BUILD_INTERFACE:${SASH_ROOT}/include>" "$<INSTALL_INTERFACE:include>")
    target_link_libraries(sash_${name} INTERFACE ${A_DEPS})
  endif()
  set_target_properties(sash_${name} PROPERTIES EXPORT_NAME ${name})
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
  # Only the framework's own sources include these; nothing installed does.
  target_include_directories(${target} PUBLIC "$<BUILD_INTERFACE:${out_dir}>")
  target_compile_features(${target} PUBLIC cxx_std_20)
endfunction()

# The generator commands that turn an application's sources into its context.
set(SASH_GEN_COMMAND sash-gen)
set(SASH_CONTEXT_LIBS sash::config sash::assets sash::acl)
set(SASH_BUILTIN_PERMISSIONS "${SASH_ROOT}/permissions")
include("${CMAKE_CURRENT_LIST_DIR}/SashContext.cmake")

# The product's identity, read from the configuration source so that the
# Windows version block and the Linux desktop files never restate it.
# Sets VORNASET_PRODUCT_NAME, VORNASET_VERSION, VORNASET_VERSION_MAJOR/MINOR/PATCH,
# VORNASET_IDENTIFIER and VORNASET_DISPLAY_NAME (the main window's title).
include_guard(GLOBAL)

set(VORNASET_CONFIG_FILE "${CMAKE_CURRENT_LIST_DIR}/../sash.conf.json")
cmake_path(NORMAL_PATH VORNASET_CONFIG_FILE)
if(NOT EXISTS "${VORNASET_CONFIG_FILE}")
  message(FATAL_ERROR "${VORNASET_CONFIG_FILE}: the configuration source is missing")
endif()
# Editing the configuration re-runs CMake, which regenerates everything below.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${VORNASET_CONFIG_FILE}")
file(READ "${VORNASET_CONFIG_FILE}" _vornaset_config)

function(_vornaset_config_text out)
  string(JSON value ERROR_VARIABLE error GET "${_vornaset_config}" ${ARGN})
  if(error)
    string(REPLACE ";" "." key "${ARGN}")
    message(FATAL_ERROR "${VORNASET_CONFIG_FILE}: cannot read ${key}: ${error}")
  endif()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

_vornaset_config_text(VORNASET_PRODUCT_NAME productName)
_vornaset_config_text(VORNASET_VERSION version)
_vornaset_config_text(VORNASET_IDENTIFIER identifier)
_vornaset_config_text(VORNASET_DISPLAY_NAME app windows 0 title)

# Windows keeps versions as four 16-bit numbers; a pre-release or build suffix
# has no place there and is dropped from the numbers, not from the texts.
if(NOT VORNASET_VERSION MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)([-+].*)?$")
  message(FATAL_ERROR "${VORNASET_CONFIG_FILE}: version \"${VORNASET_VERSION}\" is not a semantic version")
endif()
set(VORNASET_VERSION_MAJOR ${CMAKE_MATCH_1})
set(VORNASET_VERSION_MINOR ${CMAKE_MATCH_2})
set(VORNASET_VERSION_PATCH ${CMAKE_MATCH_3})
foreach(part MAJOR MINOR PATCH)
  if(VORNASET_VERSION_${part} GREATER 65535)
    message(FATAL_ERROR "${VORNASET_CONFIG_FILE}: version \"${VORNASET_VERSION}\" has a part above 65535, "
                        "which a Windows version block cannot hold")
  endif()
endforeach()
if(NOT VORNASET_IDENTIFIER MATCHES "^[A-Za-z][A-Za-z0-9_-]*(\\.[A-Za-z][A-Za-z0-9_-]*)+$")
  message(FATAL_ERROR "${VORNASET_CONFIG_FILE}: identifier \"${VORNASET_IDENTIFIER}\" is not a reverse-domain name")
endif()

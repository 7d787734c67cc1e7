# Reads what packaging needs from an application's configuration source, so
# desktop files and packages never restate it.
#   sash_app_identity(<configuration source> <program target>)
# sets, in the caller's scope: SASH_APP_NAME (productName), SASH_APP_VERSION,
# SASH_APP_IDENTIFIER, SASH_APP_TITLE (the first window's title, which desktops
# show as the application's name), SASH_APP_DESCRIPTION (package.description),
# SASH_APP_AUTHORS (package.authors), SASH_APP_EXECUTABLE (the program's file
# name) and SASH_APP_WM_CLASS (the class GTK gives its windows: the program's
# file name with its first letter upper-cased).
include_guard(GLOBAL)

# The identifier names folders (the profile, the web process extension's), so
# it must be a reverse-domain name: no slash, never "." or "..".
function(sash_check_identifier config identifier)
  if(NOT identifier MATCHES "^[A-Za-z][A-Za-z0-9_-]*(\\.[A-Za-z][A-Za-z0-9_-]*)+$")
    message(FATAL_ERROR "${config}: identifier \"${identifier}\" is not a reverse-domain name")
  endif()
endfunction()

function(sash_app_identity config target)
  if(NOT EXISTS "${config}")
    message(FATAL_ERROR "${config}: the configuration source is missing")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${config}")
  file(READ "${config}" text)
  foreach(pair "NAME=productName" "VERSION=version" "IDENTIFIER=identifier" "TITLE=app;windows;0;title"
               "DESCRIPTION=package;description" "AUTHORS=package;authors")
    string(REGEX REPLACE "=.*$" "" var "${pair}")
    string(REGEX REPLACE "^[^=]*=" "" keys "${pair}")
    string(JSON value ERROR_VARIABLE error GET "${text}" ${keys})
    if(error)
      if(var MATCHES "^(DESCRIPTION|AUTHORS)$")
        set(value "")
      else()
        string(REPLACE ";" "." key "${keys}")
        message(FATAL_ERROR "${config}: cannot read ${key}: ${error}")
      endif()
    endif()
    set(SASH_APP_${var} "${value}" PARENT_SCOPE)
    set(${var} "${value}")
  endforeach()
  sash_check_identifier("${config}" "${IDENTIFIER}")
  set(executable "${target}")
  if(TARGET ${target})
    get_target_property(output_name ${target} OUTPUT_NAME)
    if(output_name)
      set(executable "${output_name}")
    endif()
  endif()
  set(SASH_APP_EXECUTABLE "${executable}" PARENT_SCOPE)
  # GTK names a window's class after the program: its file name, first letter upper-cased.
  string(SUBSTRING "${executable}" 0 1 first)
  string(SUBSTRING "${executable}" 1 -1 rest)
  string(TOUPPER "${first}" first)
  set(SASH_APP_WM_CLASS "${first}${rest}" PARENT_SCOPE)
endfunction()

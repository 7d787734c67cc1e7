# A Debian binary package of a Sash program, made with the Debian tools
# themselves (dpkg-shlibdeps, dpkg-gencontrol, dpkg-deb from dpkg-dev): no
# debian/ folder in the source tree and no root rights needed.
#   sash_debian_package(<program target> CONFIG <sash.conf.json>
#       MAINTAINER "<name> <address>" COPYRIGHT <machine-readable copyright file>
#       [SUMMARY <one line>] [DESCRIPTION <paragraph>] [SECTION <section>]
#       [RECOMMENDS <relation>...] [MAN_PAGE <page.1 or page.1.in; else a short one>]
#       [LINTIAN_OVERRIDES <file>] [COMPONENTS <install component>...] [OUTPUT_DIR <folder>])
# adds the target <program target>_deb, which builds the program and writes
# <OUTPUT_DIR>/<productName>_<version>-1_<arch>.deb (OUTPUT_DIR defaults to
# <build>/package). The package holds what `cmake --install` installs for the
# given components (all when none are given) under /usr, stripped, with the
# copyright, a Debian changelog and the manual page in their places. Depends
# is computed from the binaries; the version is the configuration's.
# The install prefix of the build does not matter: it is installed with
# --prefix /usr, and the program finds its web process extension by a path
# relative to itself, /usr/lib/sash/<identifier>/web-extensions: a folder of
# the application's own, so the packages of two Sash applications never hold
# the same file.
include_guard(GLOBAL)
include("${CMAKE_CURRENT_LIST_DIR}/SashAppIdentity.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/SashDesktop.cmake")
set(SASH_DEBIAN_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/SashDebianBuild.cmake" CACHE INTERNAL "Sash's package builder")

function(sash_debian_package target)
  cmake_parse_arguments(P "" "CONFIG;MAINTAINER;COPYRIGHT;SUMMARY;DESCRIPTION;SECTION;MAN_PAGE;LINTIAN_OVERRIDES;OUTPUT_DIR"
                        "RECOMMENDS;COMPONENTS" ${ARGN})
  foreach(required IN ITEMS CONFIG MAINTAINER COPYRIGHT)
    if(NOT P_${required})
      message(FATAL_ERROR "sash_debian_package(${target}): ${required} is required")
    endif()
  endforeach()
  if(NOT P_MAINTAINER MATCHES "^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$")
    message(FATAL_ERROR "sash_debian_package(${target}): MAINTAINER \"${P_MAINTAINER}\" is not \"Name <address>\"")
  endif()
  # A machine without the Debian tools still builds the program; only the
  # package target then stops, naming what is missing.
  foreach(tool IN ITEMS dpkg-deb dpkg-shlibdeps dpkg-gencontrol dpkg-architecture)
    string(MAKE_C_IDENTIFIER "SASH_${tool}" variable)
    find_program(${variable} ${tool} DOC "${tool} (Debian package dpkg-dev)")
    if(NOT ${variable})
      add_custom_target(${target}_deb
        COMMAND "${CMAKE_COMMAND}" -E echo "The Debian package needs ${tool}, from the Debian package dpkg-dev."
        COMMAND "${CMAKE_COMMAND}" -E false VERBATIM)
      return()
    endif()
  endforeach()
  execute_process(COMMAND "${SASH_dpkg_architecture}" -qDEB_HOST_ARCH OUTPUT_VARIABLE arch
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)

  set(strip "${CMAKE_STRIP}")
  if(NOT strip)
    find_program(SASH_STRIP strip DOC "strip (Debian package binutils)" REQUIRED)
    set(strip "${SASH_STRIP}")
  endif()

  sash_app_identity("${P_CONFIG}" ${target})
  # Debian orders a pre-release before its release only when it follows a tilde.
  string(REGEX REPLACE "^([0-9]+\\.[0-9]+\\.[0-9]+)-" "\\1~" upstream "${SASH_APP_VERSION}")
  string(TOLOWER "${SASH_APP_NAME}" package)
  if(NOT package MATCHES "^[a-z0-9][a-z0-9.+-]+$")
    message(FATAL_ERROR "${P_CONFIG}: productName \"${SASH_APP_NAME}\" cannot name a Debian package")
  endif()
  if(NOT P_SUMMARY)
    # Debian's rule: the summary does not start with the package's name.
    set(P_SUMMARY "desktop application built on Sash")
  endif()
  if(NOT P_DESCRIPTION)
    set(P_DESCRIPTION "${SASH_APP_TITLE} is a desktop application built on the Sash framework.")
  endif()
  if(NOT P_SECTION)
    set(P_SECTION misc)
  endif()
  if(NOT P_OUTPUT_DIR)
    set(P_OUTPUT_DIR "${CMAKE_BINARY_DIR}/package")
  endif()
  # Every program in /usr/bin has a manual page; without one of the
  # application's own, a short one is made from the configuration.
  if(NOT P_MAN_PAGE)
    set(P_MAN_PAGE "${SASH_DESKTOP_TEMPLATES}/app.1.in")
  endif()
  get_filename_component(man_name "${P_MAN_PAGE}" NAME)
  if(man_name STREQUAL "app.1.in")
    set(man_name "${SASH_APP_EXECUTABLE}.1")
  endif()
  string(REGEX REPLACE "\\.in$" "" man_name "${man_name}")
  set(man_page "${CMAKE_CURRENT_BINARY_DIR}/${target}_deb/${man_name}")
  string(TOUPPER "${SASH_APP_EXECUTABLE}" SASH_APP_EXECUTABLE_UPPER)
  configure_file("${P_MAN_PAGE}" "${man_page}" @ONLY)
  string(JOIN ", " recommends ${P_RECOMMENDS})
  set(version "${upstream}-1")
  set(deb "${P_OUTPUT_DIR}/${package}_${version}_${arch}.deb")

  set(settings "${CMAKE_CURRENT_BINARY_DIR}/${target}_deb/settings.cmake")
  set(lines "")
  foreach(pair "PACKAGE=${package}" "VERSION=${version}" "ARCH=${arch}" "MAINTAINER=${P_MAINTAINER}"
               "SUMMARY=${P_SUMMARY}" "DESCRIPTION=${P_DESCRIPTION}" "SECTION=${P_SECTION}"
               "RECOMMENDS=${recommends}" "COPYRIGHT=${P_COPYRIGHT}" "MAN_PAGE=${man_page}"
               "LINTIAN_OVERRIDES=${P_LINTIAN_OVERRIDES}" "COMPONENTS=${P_COMPONENTS}" "TITLE=${SASH_APP_TITLE}"
               "BUILD_DIR=${CMAKE_BINARY_DIR}" "WORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/${target}_deb/work"
               "DEB=${deb}" "DPKG_DEB=${SASH_dpkg_deb}" "DPKG_SHLIBDEPS=${SASH_dpkg_shlibdeps}"
               "DPKG_GENCONTROL=${SASH_dpkg_gencontrol}" "STRIP=${strip}")
    string(REGEX REPLACE "=.*$" "" name "${pair}")
    string(REGEX REPLACE "^[^=]*=" "" value "${pair}")
    string(REPLACE "\\" "\\\\" value "${value}")
    string(REPLACE "\"" "\\\"" value "${value}")
    string(REPLACE "$" "\\$" value "${value}")
    string(APPEND lines "set(${name} \"${value}\")\n")
  endforeach()
  file(WRITE "${settings}" "${lines}")

  set(inputs "${P_COPYRIGHT}" "${settings}" "${SASH_DEBIAN_SCRIPT}")
  foreach(file IN LISTS man_page P_LINTIAN_OVERRIDES)
    list(APPEND inputs "${file}")
  endforeach()
  # Always run: what the install copies is not known to the build graph.
  add_custom_target(${target}_deb
    COMMAND "${CMAKE_COMMAND}" -DSETTINGS=${settings} -P "${SASH_DEBIAN_SCRIPT}"
    DEPENDS ${inputs} BYPRODUCTS "${deb}" COMMENT "Packaging ${package} ${version} for ${arch}" VERBATIM)
  add_dependencies(${target}_deb ${target})
  if(TARGET ${target}_icons)
    add_dependencies(${target}_deb ${target}_icons)
  endif()
  set_target_properties(${target}_deb PROPERTIES SASH_DEBIAN_FILE "${deb}")
endfunction()

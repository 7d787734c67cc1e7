# Builds the .deb that sash_debian_package() describes; its settings file
# (written at configure time) names everything:
#   cmake -DSETTINGS=<settings.cmake> -P SashDebianBuild.cmake
# The package tree is debian/<package>/ under a scratch folder with a
# debian/control beside it: the layout dpkg-shlibdeps and dpkg-gencontrol
# work in.
cmake_minimum_required(VERSION 3.25)
include("${SETTINGS}")

function(run)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY "${WORK_DIR}" RESULT_VARIABLE status
                  OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "${command} failed:\n${output}")
  endif()
  set(run_output "${output}" PARENT_SCOPE)
endfunction()

# gzip -n: no name or time in the header, so equal input gives equal bytes.
function(install_gzipped source destination)
  get_filename_component(folder "${destination}" DIRECTORY)
  file(MAKE_DIRECTORY "${folder}")
  execute_process(COMMAND gzip -9nc "${source}" OUTPUT_FILE "${destination}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip ${source} failed")
  endif()
endfunction()

set(root "${WORK_DIR}/debian/${PACKAGE}")
set(doc "${root}/usr/share/doc/${PACKAGE}")
file(REMOVE_RECURSE "${WORK_DIR}")
file(MAKE_DIRECTORY "${root}")

# The program's own install rules, under /usr.
set(component_args "")
foreach(component IN LISTS COMPONENTS)
  list(APPEND component_args --component "${component}")
endforeach()
if(component_args)
  foreach(component IN LISTS COMPONENTS)
    run("${CMAKE_COMMAND}" -E env "DESTDIR=${root}"
        "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix /usr --strip --component "${component}")
  endforeach()
else()
  run("${CMAKE_COMMAND}" -E env "DESTDIR=${root}" "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix /usr --strip)
endif()

# Documentation and metadata Debian asks of every package.
file(MAKE_DIRECTORY "${doc}")
file(COPY_FILE "${COPYRIGHT}" "${doc}/copyright")
# The changelog entry carries the build's date, or SOURCE_DATE_EPOCH's when set.
string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
string(REGEX REPLACE "-[^-]*$" "" upstream "${VERSION}")
file(WRITE "${WORK_DIR}/debian/changelog"
     "${PACKAGE} (${VERSION}) unstable; urgency=medium\n\n  * ${TITLE} ${upstream}.\n\n -- ${MAINTAINER}  ${date}\n")
install_gzipped("${WORK_DIR}/debian/changelog" "${doc}/changelog.Debian.gz")
if(MAN_PAGE)
  get_filename_component(man_name "${MAN_PAGE}" NAME)
  string(REGEX MATCH "[0-9][a-z]*$" man_section "${man_name}")
  string(SUBSTRING "${man_section}" 0 1 man_section)
  install_gzipped("${MAN_PAGE}" "${root}/usr/share/man/man${man_section}/${man_name}.gz")
endif()
# Lintian reads a comment before an override as its reason.
set(overrides "# This package is handed out by its maker, not uploaded to Debian: there is\n"
              "# no bug asking for it that its first changelog entry could close.\n"
              "${PACKAGE}: initial-upload-closes-no-bugs\n")
if(LINTIAN_OVERRIDES)
  file(READ "${LINTIAN_OVERRIDES}" own)
  list(APPEND overrides "${own}")
endif()
file(MAKE_DIRECTORY "${root}/usr/share/lintian/overrides")
string(JOIN "" overrides ${overrides})
file(WRITE "${root}/usr/share/lintian/overrides/${PACKAGE}" "${overrides}")

# Modes as Debian expects, whatever the builder's umask: programs 0755,
# everything else (libraries and web process modules included) 0644.
file(GLOB_RECURSE files LIST_DIRECTORIES false "${root}/*")
file(GLOB_RECURSE all LIST_DIRECTORIES true "${root}/*")
list(APPEND all "${root}")
foreach(path IN LISTS all)
  if(IS_DIRECTORY "${path}")
    file(CHMOD "${path}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                     WORLD_READ WORLD_EXECUTE)
  endif()
endforeach()
set(elf_files "")
foreach(path IN LISTS files)
  file(READ "${path}" magic LIMIT 4 HEX)
  if(magic STREQUAL "7f454c46")
    list(APPEND elf_files "${path}")
    # As dh_strip does: files installed as plain files (the web process
    # extension) are not stripped by the install, and the compiler's notes
    # are of no use in a package.
    set(strip_args --remove-section=.comment --remove-section=.note)
    if(path MATCHES "\\.so(\\.[0-9.]+)?$")
      list(APPEND strip_args --strip-unneeded)
    endif()
    run("${STRIP}" ${strip_args} "${path}")
  endif()
  if(path MATCHES "/usr/s?bin/[^/]+$")
    file(CHMOD "${path}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                     WORLD_READ WORLD_EXECUTE)
  else()
    file(CHMOD "${path}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()
endforeach()

# Depends from the libraries the binaries load; Installed-Size from the tree.
set(recommends_line "")
if(RECOMMENDS)
  set(recommends_line "Recommends: ${RECOMMENDS}\n")
endif()
string(REPLACE "\n" "\n " description "${DESCRIPTION}")
file(WRITE "${WORK_DIR}/debian/control"
  "Source: ${PACKAGE}\nSection: ${SECTION}\nPriority: optional\nMaintainer: ${MAINTAINER}\n\n"
  "Package: ${PACKAGE}\nArchitecture: any\nDepends: \${shlibs:Depends}\n${recommends_line}"
  "Description: ${SUMMARY}\n ${description}\n")
if(elf_files)
  run("${DPKG_SHLIBDEPS}" -Tdebian/substvars ${elf_files})
else()
  file(WRITE "${WORK_DIR}/debian/substvars" "")
endif()
file(MAKE_DIRECTORY "${root}/DEBIAN")
file(CHMOD "${root}/DEBIAN" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                        WORLD_READ WORLD_EXECUTE)
run("${DPKG_GENCONTROL}" -p${PACKAGE} -P${root} -Tdebian/substvars -v${VERSION})

# Checksums of the files, as dpkg --verify and debsums read them.
set(sums "")
list(SORT files)
foreach(path IN LISTS files)
  file(MD5 "${path}" sum)
  file(RELATIVE_PATH relative "${root}" "${path}")
  string(APPEND sums "${sum}  ${relative}\n")
endforeach()
file(WRITE "${root}/DEBIAN/md5sums" "${sums}")
file(CHMOD "${root}/DEBIAN/md5sums" "${root}/DEBIAN/control" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

get_filename_component(out_dir "${DEB}" DIRECTORY)
file(MAKE_DIRECTORY "${out_dir}")
file(REMOVE "${DEB}")
run("${DPKG_DEB}" --root-owner-group -Zxz --build "${root}" "${DEB}")
message(STATUS "Package: ${DEB}")

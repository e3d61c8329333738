# Run by CPack on the staged tree, after the install and before the .deb is
# made: what Debian asks of a binary package beyond what `cmake --install`
# lays out (which stays as a plain install into a prefix expects it).
#   - /usr/share/doc/corvane/changelog.Debian.gz, the package's history;
#   - manual pages compressed, a page that is a link to another pointing at
#     the other's compressed file.
# gzip -n leaves name and time out of the header, so the same sources give
# the same package.

if(NOT CPACK_CORVANE_CHANGELOG_VERSION STREQUAL CPACK_PACKAGE_VERSION)
  message(FATAL_ERROR
    "packaging/debian/changelog: the newest entry is for ${CPACK_CORVANE_CHANGELOG_VERSION}, "
    "the project is ${CPACK_PACKAGE_VERSION}; add an entry for this version")
endif()

set(stagedPrefix "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")

function(gzip_best source destination)
  execute_process(COMMAND gzip -9 -n -c "${source}" OUTPUT_FILE "${destination}"
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip ${source}: ${status}")
  endif()
  # Whatever the umask of whoever builds it.
  file(CHMOD "${destination}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endfunction()

gzip_best("${CPACK_CORVANE_DEBIAN_DIR}/changelog"
          "${stagedPrefix}/${CPACK_CORVANE_DOCDIR}/changelog.Debian.gz")

file(GLOB_RECURSE pages LIST_DIRECTORIES false "${stagedPrefix}/${CPACK_CORVANE_MANDIR}/*")
foreach(page IN LISTS pages)
  if(IS_SYMLINK "${page}")
    file(READ_SYMLINK "${page}" target)
    file(REMOVE "${page}")
    file(CREATE_LINK "${target}.gz" "${page}.gz" SYMBOLIC)
  else()
    gzip_best("${page}" "${page}.gz")
    file(REMOVE "${page}")
  endif()
endforeach()

# Install rules and the Debian package (`cpack -G DEB` or `ninja package` in the build tree):
# the binary, the compressed manual page, the systemd units (installed, never enabled), the
# copyright file, the changelog and the sample drop files.

# Directories and files as Debian expects them, whatever the builder's umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(qp_file_perms OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# gzip -9n: best compression, and no name or time stamp in the header, so the same source gives
# the same package.
function(qp_gzip source output)
  add_custom_command(OUTPUT ${output}
    COMMAND gzip -9n -c ${source} > ${output}
    DEPENDS ${source} VERBATIM)
endfunction()
set(qp_man_gz ${PROJECT_BINARY_DIR}/dist/quillpost.1.gz)
set(qp_changelog_gz ${PROJECT_BINARY_DIR}/dist/changelog.gz)
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/dist)
qp_gzip(${PROJECT_SOURCE_DIR}/docs/quillpost.1 ${qp_man_gz})
qp_gzip(${PROJECT_SOURCE_DIR}/dist/debian/changelog ${qp_changelog_gz})
add_custom_target(qp_dist_files ALL DEPENDS ${qp_man_gz} ${qp_changelog_gz})
# Building the binary alone (ninja -C build quillpost) makes what cmake --install and cpack take.
add_dependencies(quillpost qp_dist_files)

# The changelog's newest entry must be this version: a package whose changelog lags behind is
# refused by the archive tools.
file(STRINGS ${PROJECT_SOURCE_DIR}/dist/debian/changelog qp_changelog_top LIMIT_COUNT 1)
if(NOT qp_changelog_top MATCHES "^quillpost \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "dist/debian/changelog does not start with an entry for ${PROJECT_VERSION}")
endif()

install(TARGETS quillpost RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${qp_man_gz} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 PERMISSIONS ${qp_file_perms})
install(FILES ${PROJECT_SOURCE_DIR}/dist/debian/copyright ${qp_changelog_gz}
  DESTINATION ${CMAKE_INSTALL_DOCDIR} PERMISSIONS ${qp_file_perms})
# Sample drop files for sysops trying the door, and what each line of them is.
install(FILES ${PROJECT_SOURCE_DIR}/dist/examples/README ${PROJECT_SOURCE_DIR}/dist/examples/DOOR32.SYS
  ${PROJECT_SOURCE_DIR}/dist/examples/DOOR.SYS ${PROJECT_SOURCE_DIR}/dist/examples/DORINFO1.DEF
  DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples PERMISSIONS ${qp_file_perms})
install(CODE "set(QP_UNIT_SOURCE \"${PROJECT_SOURCE_DIR}/dist/systemd\")
set(QP_UNIT_STAGE \"${PROJECT_BINARY_DIR}/dist\")")
install(SCRIPT ${PROJECT_SOURCE_DIR}/cmake/install_units.cmake)

set(QUILLPOST_MAINTAINER "Quillpost maintainers <maintainers@users.noreply.c-seed-3684cde6.example>"
  CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillpost)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${QUILLPOST_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "electronic magazine of the BBS days for terminals and telnet callers")
set(CPACK_PACKAGE_DESCRIPTION
"Quillpost Magazine, Vol.3 No.12, is one complete issue of an electronic
magazine from the bulletin board days: animated title, Page One, eight
sections and two bulletins, paged articles, help, and saving an article
as a text file. It draws an 80x25 DOS colour screen in any UTF-8 terminal
and speaks CP437 ANSI to BBS terminals.

A sysop can offer it to callers: it runs as a telnet service (the systemd
socket unit shipped here, inetd or socat; not enabled on install) or as a
door from a BBS drop file, with each caller's saves kept in a folder of
their own.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUILLPOST_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS lrzsz)
# The PNG and ZIP exports load libansilove and libzip when they run, so shlibdeps cannot see them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libzip4)
if(QUILLPOST_PNG)
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libansilove1, libzip4")
endif()
include(CPack)

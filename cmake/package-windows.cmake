# The Windows package: one ZIP (`cpack -G ZIP` in the Windows build tree) holding quillpost.exe,
# README.TXT, FILE_ID.DIZ (the description a BBS file area shows) and the licence text in
# LICENSE.TXT, all at its top and the texts with CR LF line ends, named with the version:
# quillpost-VERSION-win64.zip.
set(qp_win_dist ${PROJECT_BINARY_DIR}/dist)
file(MAKE_DIRECTORY ${qp_win_dist})
configure_file(${PROJECT_SOURCE_DIR}/dist/windows/FILE_ID.DIZ.in ${qp_win_dist}/FILE_ID.DIZ.lf @ONLY)
set(qp_win_texts "")
foreach(pair IN ITEMS "${PROJECT_SOURCE_DIR}/dist/windows/README.TXT|README.TXT"
                      "${qp_win_dist}/FILE_ID.DIZ.lf|FILE_ID.DIZ"
                      "${PROJECT_SOURCE_DIR}/dist/debian/copyright|LICENSE.TXT")
  string(REPLACE "|" ";" pair "${pair}")
  list(GET pair 0 source)
  list(GET pair 1 name)
  add_custom_command(OUTPUT ${qp_win_dist}/${name}
    COMMAND ${CMAKE_COMMAND} -DIN=${source} -DOUT=${qp_win_dist}/${name}
            -P ${PROJECT_SOURCE_DIR}/cmake/crlf.cmake
    DEPENDS ${source} ${PROJECT_SOURCE_DIR}/cmake/crlf.cmake VERBATIM)
  list(APPEND qp_win_texts ${qp_win_dist}/${name})
endforeach()
add_custom_target(qp_dist_files ALL DEPENDS ${qp_win_texts})
add_dependencies(quillpost qp_dist_files)

install(TARGETS quillpost RUNTIME DESTINATION .)
install(FILES ${qp_win_texts} DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME quillpost)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME quillpost-${PROJECT_VERSION}-win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_STRIP_FILES ON)
include(CPack)

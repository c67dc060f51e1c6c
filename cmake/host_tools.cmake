# The content compiler (issue/compiler, quillpost-compile) runs on the build machine while the
# build goes on, so a cross build cannot use the one it builds for the target. It takes a native
# one instead, as the imported executable `quillpost-compile`:
# - QUILLPOST_HOST_COMPILE names one already built (for example build/issue/quillpost-compile of
#   the Linux build), or else
# - the build machine's own compiler builds it here, in host/, from the same sources: this project
#   configured with QUILLPOST_HOST_TOOLS=ON, which stops after the content compiler.
set(QUILLPOST_HOST_COMPILE "" CACHE FILEPATH "A quillpost-compile built for the build machine")
add_executable(quillpost-compile IMPORTED GLOBAL)
if(QUILLPOST_HOST_COMPILE)
  set_target_properties(quillpost-compile PROPERTIES IMPORTED_LOCATION ${QUILLPOST_HOST_COMPILE})
  return()
endif()

include(ExternalProject)
set(qp_host_dir ${PROJECT_BINARY_DIR}/host)
set(qp_host_compile ${qp_host_dir}/issue/quillpost-compile)
# Always asked to build (a no-op when nothing changed), so that an edit of the compiler's sources
# reaches the tables of this build too.
ExternalProject_Add(qp_host_tools
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${qp_host_dir}
  STAMP_DIR ${qp_host_dir}/stamp
  TMP_DIR ${qp_host_dir}/tmp
  CMAKE_ARGS -DQUILLPOST_HOST_TOOLS=ON -DCMAKE_BUILD_TYPE=Release
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${qp_host_dir} --target quillpost-compile
  BUILD_BYPRODUCTS ${qp_host_compile}
  BUILD_ALWAYS ON
  INSTALL_COMMAND "")
set_target_properties(quillpost-compile PROPERTIES IMPORTED_LOCATION ${qp_host_compile})

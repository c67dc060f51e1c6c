# The program's layers. Each is a static library that sees only the headers of its own folders and
# of the layers it links: its include path is a folder of links made here, not the source tree, so
# an include against the layering is a build error ("No such file"). The links to lower layers
# are PRIVATE only: what uses a layer names every layer whose headers it (or a header it
# includes) includes, so no layer sees another's headers through a third.
#
#   qp_layer(<target> [FOLDERS folder...] [SOURCES file...] [HEADERS file...] [EXCLUDE file...]
#            [LINKS target...])
#   FOLDERS  folders whose .cpp files the layer holds and whose headers it shows
#   SOURCES  single .cpp files (of a folder another layer holds, or generated), with HEADERS
#   EXCLUDE  sources of its folders that are not the layer's (a program's main), by path
#   LINKS    the layers below that it uses
function(qp_layer target)
  cmake_parse_arguments(L "" "" "FOLDERS;SOURCES;HEADERS;EXCLUDE;LINKS" ${ARGN})
  set(root ${PROJECT_BINARY_DIR}/layers/${target})
  file(REMOVE_RECURSE ${root})
  set(sources "")
  foreach(source IN LISTS L_SOURCES)
    if(NOT IS_ABSOLUTE ${source})
      set(source ${PROJECT_SOURCE_DIR}/${source})
    endif()
    list(APPEND sources ${source})
  endforeach()
  foreach(folder IN LISTS L_FOLDERS)
    file(GLOB found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND sources ${found})
  endforeach()
  foreach(excluded IN LISTS L_EXCLUDE)
    list(REMOVE_ITEM sources ${PROJECT_SOURCE_DIR}/${excluded})
  endforeach()
  foreach(shown IN LISTS L_FOLDERS L_HEADERS)
    get_filename_component(parent ${root}/${shown} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${shown} ${root}/${shown} SYMBOLIC)
  endforeach()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${root})
  target_link_libraries(${target} PRIVATE ${L_LINKS})
endfunction()

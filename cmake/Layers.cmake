# A layer is a folder whose headers are included as "<folder>/<header>.h". Each layer has an include directory of its
# own, holding only a link to that folder, so an include of a layer that is not among its USES does not build.
#
#   tevrin_layer(<folder> [USES <target>...])
#
# makes the object library tevrin_<folder name> from every source below the folder.
function(tevrin_layer folder)
  cmake_parse_arguments(PARSE_ARGV 1 layer "" "" USES)
  get_filename_component(name "${folder}" NAME)
  set(target tevrin_${name})

  set(view "${PROJECT_BINARY_DIR}/layers/${name}")
  file(MAKE_DIRECTORY "${view}")
  file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${folder}" "${view}/${name}" SYMBOLIC)

  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/${folder}/*.cpp")
  if(sources)
    add_library(${target} OBJECT ${sources})
    set(scope PUBLIC)
  else()
    add_library(${target} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${target} ${scope} "${view}")
  target_link_libraries(${target} ${scope} ${layer_USES})
endfunction()

# Lets a target include the headers of layers whose code it gets elsewhere.
function(tevrin_expose_headers target scope)
  foreach(layer IN LISTS ARGN)
    target_include_directories(${target} ${scope}
                               $<BUILD_INTERFACE:$<TARGET_PROPERTY:${layer},INTERFACE_INCLUDE_DIRECTORIES>>)
  endforeach()
endfunction()

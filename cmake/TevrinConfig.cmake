include("${CMAKE_CURRENT_LIST_DIR}/TevrinTargets.cmake")

if("Host" IN_LIST Tevrin_FIND_COMPONENTS)
  include(CMakeFindDependencyMacro)
  find_dependency(GEOS)
  include("${CMAKE_CURRENT_LIST_DIR}/TevrinHostTargets.cmake")
endif()

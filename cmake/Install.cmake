# What `cmake --install` lays down, for find_package(Tevrin):
#
#   Tevrin::Algorithms  the module, which a host loads at run time
#   Tevrin::Runtime     the platform runtime and the headers, which a host links
#   Tevrin::Host        the stand-in host; ask for it with COMPONENTS Host, since it needs GEOS
include(CMakePackageConfigHelpers)

set(header_root include/Tevrin)
set(package_folder lib/cmake/Tevrin)

set_target_properties(TevrinAlgorithms PROPERTIES EXPORT_NAME Algorithms INSTALL_RPATH "$ORIGIN")
set_target_properties(TevrinRuntime PROPERTIES EXPORT_NAME Runtime)
set_target_properties(TevrinHost PROPERTIES EXPORT_NAME Host)

install(TARGETS TevrinAlgorithms TevrinRuntime EXPORT TevrinTargets
        LIBRARY DESTINATION lib INCLUDES DESTINATION ${header_root})
install(TARGETS TevrinHost EXPORT TevrinHostTargets ARCHIVE DESTINATION lib)
install(DIRECTORY include/tevrin src/platform/component src/platform/brimlet src/platform/interfaces host
        DESTINATION ${header_root} FILES_MATCHING PATTERN "*.h")

install(EXPORT TevrinTargets NAMESPACE Tevrin:: DESTINATION ${package_folder})
install(EXPORT TevrinHostTargets NAMESPACE Tevrin:: DESTINATION ${package_folder})
write_basic_package_version_file(TevrinConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES cmake/TevrinConfig.cmake "${PROJECT_BINARY_DIR}/TevrinConfigVersion.cmake" DESTINATION ${package_folder})

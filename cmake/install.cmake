# Install rules, the CMake package (find_package(pxl) gives pxl::pxl and
# pxl::pxlrt) and the pkg-config file.
include(CMakePackageConfigHelpers)

install(TARGETS pxl pxlrt EXPORT pxlTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
if(MINGW AND PXL_LIBRARY_TYPE STREQUAL "SHARED")
  # The exports' module-definition files, for making MSVC import libraries
  # (lib /def:pxl.def /machine:x64) for the MinGW-built DLLs.
  install(FILES ${PROJECT_BINARY_DIR}/src/pxl.def ${PROJECT_BINARY_DIR}/runtime/pxlrt.def
    DESTINATION ${CMAKE_INSTALL_LIBDIR})
endif()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/pxl
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(PXL_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/pxl)
install(EXPORT pxlTargets NAMESPACE pxl:: DESTINATION ${PXL_CMAKE_DIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/pxlConfig.cmake.in
  ${PROJECT_BINARY_DIR}/pxlConfig.cmake INSTALL_DESTINATION ${PXL_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/pxlConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/pxlConfig.cmake
  ${PROJECT_BINARY_DIR}/pxlConfigVersion.cmake DESTINATION ${PXL_CMAKE_DIR})

# The .pc file finds its prefix relative to where it is installed, so an
# installed tree can be moved (or installed with --prefix) and still work.
file(RELATIVE_PATH PXL_PC_TO_PREFIX
  /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" PXL_PC_TO_PREFIX "${PXL_PC_TO_PREFIX}")
# A static build's users also link the C++ runtime and the maths library
# that the archives need, and compile with the static libraries' definitions.
set(PXL_PC_STATIC_LIBS "")
set(PXL_PC_STATIC_CFLAGS "")
if(PXL_LIBRARY_TYPE STREQUAL "STATIC")
  foreach(library IN LISTS PXL_STATIC_CXX_RUNTIME)
    string(APPEND PXL_PC_STATIC_LIBS " -l${library}")
  endforeach()
  set(PXL_PC_STATIC_CFLAGS " -DPXL_STATIC -DPXLRT_STATIC")
endif()
configure_file(${PROJECT_SOURCE_DIR}/cmake/pxl.pc.in ${PROJECT_BINARY_DIR}/pxl.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/pxl.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# Install rules (PXL_INSTALL), the CMake package (find_package(pxl) gives
# pxl::pxl, pxl::pxlrt and pxl::raw) and the pkg-config files pxl.pc and
# pxlraw.pc.
#
# A shared and a static build may be installed into one prefix, as a
# distribution packages both: each installs its targets file of its own
# (pxl-shared-targets.cmake: pxl::pxl_shared, pxl::pxlrt_shared and
# pxl::raw_shared; pxl-static-targets.cmake: pxl::pxl_static,
# pxl::pxlrt_static and pxl::raw_static), and the files both install
# (pxlConfig.cmake, its version file, pxl.pc, pxlraw.pc, headers) are the
# same from either.
include(CMakePackageConfigHelpers)

# Relocatable installs: the installed libraries, tool and Python module
# find the libraries beside them through $ORIGIN-relative RUNPATHs, and
# pxl.pc finds its prefix from its own place, so the installed tree may be
# moved. Otherwise nothing carries a RUNPATH and pxl.pc names the install
# prefix. The default: relocatable unless the library directory is one the
# toolchain links from anyway (a system prefix such as /usr).
set(pxl_system_libdirs ${CMAKE_PLATFORM_IMPLICIT_LINK_DIRECTORIES}
  ${CMAKE_C_IMPLICIT_LINK_DIRECTORIES} ${CMAKE_CXX_IMPLICIT_LINK_DIRECTORIES})
if(CMAKE_INSTALL_FULL_LIBDIR IN_LIST pxl_system_libdirs)
  set(pxl_default_relocatable OFF)
else()
  set(pxl_default_relocatable ON)
endif()
option(PXL_RELOCATABLE
  "Installed binaries find their libraries through $ORIGIN and pxl.pc its prefix from its place"
  ${pxl_default_relocatable})

# The RUNPATH of each installed binary, from its install directory to the
# library directory. This decides them for every installed binary of the
# project (libpxl, pxl-convert, the Python module).
function(pxl_install_runpath target directory)
  if(NOT TARGET ${target})
    return()
  endif()
  set(runpath "")
  if(PXL_RELOCATABLE AND CMAKE_SYSTEM_NAME STREQUAL "Linux")
    file(RELATIVE_PATH to_libdir /prefix/${directory} /prefix/${CMAKE_INSTALL_LIBDIR})
    set(runpath "$ORIGIN")
    if(to_libdir)
      string(APPEND runpath "/${to_libdir}")
    endif()
  endif()
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "${runpath}")
endfunction()
pxl_install_runpath(pxl ${CMAKE_INSTALL_LIBDIR})
pxl_install_runpath(pxlraw ${CMAKE_INSTALL_LIBDIR})
pxl_install_runpath(pxl-convert ${CMAKE_INSTALL_BINDIR})
if(TARGET pxl_python)
  pxl_install_runpath(pxl_python ${PXL_PYTHON_INSTALL_DIR}/pxl)
endif()
# The GStreamer plugin, where GStreamer looks for the prefix's plugins.
set(PXL_GSTREAMER_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/gstreamer-1.0)
pxl_install_runpath(gstpxl ${PXL_GSTREAMER_INSTALL_DIR})

if(PXL_LIBRARY_TYPE STREQUAL "STATIC")
  set(pxl_kind static)
else()
  set(pxl_kind shared)
endif()
set_target_properties(pxl PROPERTIES EXPORT_NAME pxl_${pxl_kind})
set_target_properties(pxlrt PROPERTIES EXPORT_NAME pxlrt_${pxl_kind})
set_target_properties(pxlraw PROPERTIES EXPORT_NAME raw_${pxl_kind})
install(TARGETS pxl pxlrt pxlraw EXPORT pxl_${pxl_kind}_targets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
if(MINGW AND pxl_kind STREQUAL "shared")
  # The exports' module-definition files, for making MSVC import libraries
  # (lib /def:pxl.def /machine:x64) for the MinGW-built DLLs.
  install(FILES ${PROJECT_BINARY_DIR}/src/pxl.def ${PROJECT_BINARY_DIR}/runtime/pxlrt.def
    ${PROJECT_BINARY_DIR}/src/raw/pxlraw.def DESTINATION ${CMAKE_INSTALL_LIBDIR})
endif()
if(TARGET gstpxl)
  install(TARGETS gstpxl LIBRARY DESTINATION ${PXL_GSTREAMER_INSTALL_DIR})
endif()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/pxl
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(PXL_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/pxl)
install(EXPORT pxl_${pxl_kind}_targets NAMESPACE pxl::
  FILE pxl-${pxl_kind}-targets.cmake DESTINATION ${PXL_CMAKE_DIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/pxlConfig.cmake.in
  ${PROJECT_BINARY_DIR}/pxlConfig.cmake INSTALL_DESTINATION ${PXL_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/pxlConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/pxlConfig.cmake
  ${PROJECT_BINARY_DIR}/pxlConfigVersion.cmake DESTINATION ${PXL_CMAKE_DIR})

# pxl.pc and pxlraw.pc. The public headers call the support runtime too
# (pxl/bands.hpp and pxl/pxlrt.h use libpxlrt's byte vectors directly), so
# Libs names it beside the library, as the CMake targets link it. A static
# link (pkg-config --static) also needs the C++ runtime and maths library
# the archives were built against, and compiles with the static libraries'
# definitions.
set(PXL_PC_PRIVATE_LIBS "")
set(pxl_cxx_runtime ${CMAKE_CXX_IMPLICIT_LINK_LIBRARIES})
if(CMAKE_C_IMPLICIT_LINK_LIBRARIES)
  list(REMOVE_ITEM pxl_cxx_runtime ${CMAKE_C_IMPLICIT_LINK_LIBRARIES})
endif()
foreach(library IN LISTS pxl_cxx_runtime)
  string(APPEND PXL_PC_PRIVATE_LIBS " -l${library}")
endforeach()
string(STRIP "${PXL_PC_PRIVATE_LIBS}" PXL_PC_PRIVATE_LIBS)

# Installs the pkg-config file <name>.pc made from cmake/<name>.pc.in.
function(pxl_install_pc name)
  set(pc ${PROJECT_BINARY_DIR}/${name}.pc)
  if(PXL_RELOCATABLE)
    # The prefix relative to the installed file's own directory.
    file(RELATIVE_PATH PXL_PC_PREFIX /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
    string(REGEX REPLACE "/$" "" PXL_PC_PREFIX "\${pcfiledir}/${PXL_PC_PREFIX}")
    configure_file(${PROJECT_SOURCE_DIR}/cmake/${name}.pc.in ${pc} @ONLY)
    install(FILES ${pc} DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
  else()
    # The prefix is the one installed into, known only when installing
    # (cmake --install --prefix): the file is finished then.
    set(PXL_PC_PREFIX "@PXL_PC_PREFIX@")
    configure_file(${PROJECT_SOURCE_DIR}/cmake/${name}.pc.in ${pc}.in @ONLY)
    install(CODE "
      set(PXL_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
      configure_file(\"${pc}.in\" \"${pc}\" @ONLY)
      file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig\"
        TYPE FILE FILES \"${pc}\")")
  endif()
endfunction()
pxl_install_pc(pxl)
pxl_install_pc(pxlraw)

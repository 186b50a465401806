# Installs the build into a scratch prefix, then builds the tiny consumer
# twice: with find_package(pxl) and with pkg-config, and runs both. The
# pkg-config build finds the shared libraries at run time through an rpath
# to the prefix's libdir, as the README shows for a non-system prefix.
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
  RESULT_VARIABLE r OUTPUT_QUIET)
if(NOT r EQUAL 0)
  message(FATAL_ERROR "install failed")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${WORK_DIR}/cmake-build
  -G Ninja -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_C_COMPILER=${C_COMPILER}
  RESULT_VARIABLE r)
if(NOT r EQUAL 0)
  message(FATAL_ERROR "consumer configure (find_package) failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK_DIR}/cmake-build RESULT_VARIABLE r)
if(NOT r EQUAL 0)
  message(FATAL_ERROR "consumer build (find_package) failed")
endif()
execute_process(COMMAND ${WORK_DIR}/cmake-build/consumer RESULT_VARIABLE r)
if(NOT r EQUAL 0)
  message(FATAL_ERROR "consumer (find_package) failed to run: ${r}")
endif()

find_program(PKG_CONFIG pkg-config pkgconf)
if(NOT PKG_CONFIG)
  message(FATAL_ERROR "pkg-config is needed for the consumer test")
endif()
file(GLOB_RECURSE pc_files ${prefix}/*/pxl.pc)
list(GET pc_files 0 pc_file)
get_filename_component(pc_dir ${pc_file} DIRECTORY)
set(ENV{PKG_CONFIG_PATH} ${pc_dir})
# A static build's users link what the archives need too (pkg-config --static).
set(static_flag "")
if(STATIC)
  set(static_flag --static)
endif()
execute_process(COMMAND ${PKG_CONFIG} ${static_flag} --cflags --libs pxl
  OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE r)
execute_process(COMMAND ${PKG_CONFIG} --variable=libdir pxl
  OUTPUT_VARIABLE libdir OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE r2)
if(NOT r EQUAL 0 OR NOT r2 EQUAL 0)
  message(FATAL_ERROR "pkg-config does not know pxl")
endif()
separate_arguments(flags UNIX_COMMAND "${flags}")
execute_process(COMMAND ${C_COMPILER} ${CONSUMER_DIR}/main.c ${flags} -Wl,-rpath,${libdir}
  -o ${WORK_DIR}/consumer-pc RESULT_VARIABLE r)
if(NOT r EQUAL 0)
  message(FATAL_ERROR "consumer build (pkg-config) failed")
endif()
unset(ENV{LD_LIBRARY_PATH})
execute_process(COMMAND ${WORK_DIR}/consumer-pc RESULT_VARIABLE r)
if(NOT r EQUAL 0)
  message(FATAL_ERROR "consumer (pkg-config) failed to run: ${r}")
endif()
message(STATUS "installed tree works with find_package and pkg-config")

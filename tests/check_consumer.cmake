# Installs the build into a scratch prefix, then builds the tiny consumers
# (of libpxl and of libpxlraw) twice: with find_package(pxl) and with
# pkg-config (pxl, pxlraw), and runs them. The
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
foreach(program consumer consumer_raw consumer_raw_bands)
  execute_process(COMMAND ${WORK_DIR}/cmake-build/${program} RESULT_VARIABLE r)
  if(NOT r EQUAL 0)
    message(FATAL_ERROR "${program} (find_package) failed to run: ${r}")
  endif()
endforeach()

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
# Each consumer with its module: main.c with pxl, raw.c with pxlraw.
foreach(pair "main.c;pxl" "raw.c;pxlraw")
  list(GET pair 0 source)
  list(GET pair 1 module)
  execute_process(COMMAND ${PKG_CONFIG} ${static_flag} --cflags --libs ${module}
    OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE r)
  execute_process(COMMAND ${PKG_CONFIG} --variable=libdir ${module}
    OUTPUT_VARIABLE libdir OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE r2)
  if(NOT r EQUAL 0 OR NOT r2 EQUAL 0)
    message(FATAL_ERROR "pkg-config does not know ${module}")
  endif()
  separate_arguments(flags UNIX_COMMAND "${flags}")
  execute_process(COMMAND ${C_COMPILER} ${CONSUMER_DIR}/${source} ${flags} -Wl,-rpath,${libdir}
    -o ${WORK_DIR}/consumer-pc-${module} RESULT_VARIABLE r)
  if(NOT r EQUAL 0)
    message(FATAL_ERROR "consumer build (pkg-config ${module}) failed")
  endif()
  unset(ENV{LD_LIBRARY_PATH})
  execute_process(COMMAND ${WORK_DIR}/consumer-pc-${module} RESULT_VARIABLE r)
  if(NOT r EQUAL 0)
    message(FATAL_ERROR "consumer (pkg-config ${module}) failed to run: ${r}")
  endif()
endforeach()
message(STATUS "installed tree works with find_package and pkg-config")

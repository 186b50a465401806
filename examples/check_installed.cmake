# Installs the build into a scratch prefix, then configures, builds and
# runs the examples on their own against it through find_package(pxl), as
# a project using an installed pxl would (examples/CMakeLists.txt alone).
#   cmake -DBUILD_DIR= -DWORK_DIR= -DEXAMPLES_DIR= -DGENERATOR= -DC_COMPILER=
#         -DCXX_COMPILER= -DWERROR= [-DPYTHON= -DPYTHON_DIR=] -P check_installed.cmake
# PYTHON_DIR is the package's directory under the prefix; with it the NumPy
# example runs on the installed package. Any failing step fails the check.
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
set(options -G ${GENERATOR} -DCMAKE_PREFIX_PATH=${prefix}
  -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_CXX_COMPILER=${CXX_COMPILER})
if(WERROR)
  list(APPEND options -DCMAKE_C_FLAGS=-Werror -DCMAKE_CXX_FLAGS=-Werror)
endif()
set(expected 3)
if(PYTHON_DIR)
  list(APPEND options -DPython3_EXECUTABLE=${PYTHON}
    -DPXL_EXAMPLES_PYTHONPATH=${prefix}/${PYTHON_DIR})
  set(expected 4)
endif()
unset(ENV{LD_LIBRARY_PATH})
execute_process(
  COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
  COMMAND_ERROR_IS_FATAL ANY OUTPUT_QUIET)
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${EXAMPLES_DIR} -B ${WORK_DIR}/build ${options}
  COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK_DIR}/build COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${CMAKE_CTEST_COMMAND} --test-dir ${WORK_DIR}/build --output-on-failure
  RESULT_VARIABLE r OUTPUT_VARIABLE out ERROR_VARIABLE out)
message("${out}")
if(NOT r EQUAL 0 OR NOT out MATCHES "100% tests passed, 0 tests failed out of ${expected}\n")
  message(FATAL_ERROR "expected ${expected} examples to pass against the installed pxl")
endif()

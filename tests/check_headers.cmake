# Compiles every public header on its own, and the status-code checks of
# api/status_values.c, in one language standard with every common warning
# as an error: what a user's strict build of their own code sees. The C
# headers (*.h) are checked in every standard; the C++ layers (*.hpp, which
# need C++17) in C++17 and later only.
#   -DCOMPILER=... -DLANGUAGE=c|c++ -DSTANDARD=c99|c11|c++11|... 
#   -DINCLUDE_DIR=... -DSTATUS_VALUES=... -DWORK_DIR=...
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(flags -x ${LANGUAGE} -std=${STANDARD} -fsyntax-only -I${INCLUDE_DIR}
  -Wall -Wextra -pedantic -Werror -Wconversion -Wsign-conversion -Wshadow -Wundef)
file(GLOB headers RELATIVE ${INCLUDE_DIR} ${INCLUDE_DIR}/pxl/*.h)
if(LANGUAGE STREQUAL "c++" AND NOT STANDARD MATCHES "^(c|gnu)\\+\\+(98|03|11|14)$")
  file(GLOB cxx_headers RELATIVE ${INCLUDE_DIR} ${INCLUDE_DIR}/pxl/*.hpp)
  list(APPEND headers ${cxx_headers})
endif()
list(SORT headers)
set(sources ${STATUS_VALUES})
foreach(header IN LISTS headers)
  string(MAKE_C_IDENTIFIER ${header} name)
  # The declaration keeps a header of macros only from being an empty unit.
  file(WRITE ${WORK_DIR}/${name}.src "#include <${header}>\ntypedef int headerCheck;\n")
  list(APPEND sources ${WORK_DIR}/${name}.src)
endforeach()
set(failed "")
foreach(source IN LISTS sources)
  execute_process(COMMAND ${COMPILER} ${flags} ${source}
    RESULT_VARIABLE r ERROR_VARIABLE diagnostics OUTPUT_VARIABLE diagnostics)
  if(NOT r EQUAL 0)
    message("${source}:\n${diagnostics}")
    list(APPEND failed ${source})
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "not clean as ${STANDARD}: ${failed}")
endif()
list(LENGTH headers count)
message(STATUS "${count} headers clean as ${STANDARD}")

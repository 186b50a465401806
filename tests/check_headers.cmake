# Compiles every public header on its own, and the status-code checks of
# api/status_values.c, in one language standard with every common warning
# as an error: what a user's strict build of their own code sees.
#   -DCOMPILER=... -DLANGUAGE=c|c++ -DSTANDARD=c99|c11|c++11|... 
#   -DINCLUDE_DIR=... -DSTATUS_VALUES=... -DWORK_DIR=...
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(flags -x ${LANGUAGE} -std=${STANDARD} -fsyntax-only -I${INCLUDE_DIR}
  -Wall -Wextra -pedantic -Werror -Wconversion -Wsign-conversion -Wshadow -Wundef)
file(GLOB headers RELATIVE ${INCLUDE_DIR} ${INCLUDE_DIR}/pxl/*.h)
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

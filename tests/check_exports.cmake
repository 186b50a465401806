# Compares the dynamic symbols libpxl defines with the committed export list.
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
  OUTPUT_VARIABLE nm_output RESULT_VARIABLE nm_result)
if(NOT nm_result EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REPLACE "\n" ";" lines "${nm_output}")
set(actual "")
foreach(line IN LISTS lines)
  # "<address> <type> <name>[@@version]"; the version node itself is an
  # absolute symbol (type A) and not a function of ours.
  if(line MATCHES "^[0-9a-fA-F]+ ([A-Za-z]) ([^@ ]+)")
    if(NOT CMAKE_MATCH_1 STREQUAL "A")
      list(APPEND actual ${CMAKE_MATCH_2})
    endif()
  endif()
endforeach()
file(STRINGS ${EXPECTED} expected)
list(SORT actual)
list(SORT expected)
if(NOT actual STREQUAL expected)
  message(FATAL_ERROR "libpxl exports differ from the list.\n  exported: ${actual}\n  expected: ${expected}")
endif()
message(STATUS "libpxl exports exactly the listed names")

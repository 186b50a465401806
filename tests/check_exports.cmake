# Compares the symbols libpxl gives its users with the committed export
# list. A shared library: its dynamic symbols are exactly the list. A static
# archive: its global C names are exactly the list, and every other strong
# global symbol is C++ code of the pxl namespace, so nothing can clash with
# a name of the program it is linked into.
if(LIBRARY MATCHES "\\.a$")
  set(nm_flags -g --defined-only)
else()
  set(nm_flags -D --defined-only)
endif()
execute_process(COMMAND ${NM} ${nm_flags} ${LIBRARY}
  OUTPUT_VARIABLE nm_output RESULT_VARIABLE nm_result)
if(NOT nm_result EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REPLACE "\n" ";" lines "${nm_output}")
set(actual "")
set(foreign "")
foreach(line IN LISTS lines)
  # "<address> <type> <name>[@@version]"; the version node itself is an
  # absolute symbol (type A) and not a function of ours.
  if(line MATCHES "^[0-9a-fA-F]+ ([A-Za-z]) ([^@ ]+)")
    set(type ${CMAKE_MATCH_1})
    set(name ${CMAKE_MATCH_2})
    if(type MATCHES "^[AWVwvu]$")
      # Weak and unique symbols are inline code and data the compiler's
      # runtime or any user may define the same way.
    elseif(NOT name MATCHES "^_Z")
      list(APPEND actual ${name})
    elseif(NOT name MATCHES "^_ZN(K)?3pxl")
      list(APPEND foreign ${name})
    endif()
  endif()
endforeach()
file(STRINGS ${EXPECTED} expected)
list(SORT actual)
list(REMOVE_DUPLICATES actual)
list(SORT expected)
if(NOT actual STREQUAL expected)
  message(FATAL_ERROR "libpxl exports differ from the list.\n  exported: ${actual}\n  expected: ${expected}")
endif()
if(foreign)
  message(FATAL_ERROR "libpxl defines symbols outside the pxl namespace: ${foreign}")
endif()
message(STATUS "libpxl exports exactly the listed names")

# Compares the symbols a library (libpxl, libpxlrt) gives its users with its
# committed export list. A shared library: its dynamic symbols are exactly
# the list, each bound to the version node NODE when that is given. A static
# archive: its global C names are exactly the list, and every other strong
# global symbol is C++ code of the namespace NAMESPACE (default pxl), so
# nothing can clash with a name of the program it is linked into.
if(NOT NAMESPACE)
  set(NAMESPACE pxl)
endif()
string(LENGTH ${NAMESPACE} namespace_length)
get_filename_component(library_name ${LIBRARY} NAME)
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
set(unversioned "")
foreach(line IN LISTS lines)
  # "<address> <type> <name>[@@version]"; the version node itself is an
  # absolute symbol (type A) and not a function of ours.
  if(line MATCHES "^[0-9a-fA-F]+ ([A-Za-z]) ([^@ ]+)(@@[^ ]+)?")
    set(type ${CMAKE_MATCH_1})
    set(name ${CMAKE_MATCH_2})
    set(version "${CMAKE_MATCH_3}")
    if(type MATCHES "^[AWVwvu]$")
      # Weak and unique symbols are inline code and data the compiler's
      # runtime or any user may define the same way.
    elseif(NOT name MATCHES "^_Z")
      list(APPEND actual ${name})
      if(NODE AND NOT LIBRARY MATCHES "\\.a$" AND NOT version STREQUAL "@@${NODE}")
        list(APPEND unversioned "${name}${version}")
      endif()
    elseif(NOT name MATCHES "^_ZN(K)?${namespace_length}${NAMESPACE}")
      list(APPEND foreign ${name})
    endif()
  endif()
endforeach()
file(STRINGS ${EXPECTED} expected)
list(SORT actual)
list(REMOVE_DUPLICATES actual)
list(SORT expected)
if(NOT actual STREQUAL expected)
  message(FATAL_ERROR "${library_name} exports differ from the list.\n  exported: ${actual}\n  expected: ${expected}")
endif()
if(foreign)
  message(FATAL_ERROR "${library_name} defines symbols outside the ${NAMESPACE} namespace: ${foreign}")
endif()
if(unversioned)
  message(FATAL_ERROR "${library_name} exports names not bound to ${NODE}: ${unversioned}")
endif()
message(STATUS "${library_name} exports exactly the listed names")

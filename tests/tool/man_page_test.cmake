# The installed manual page: `cmake --install` of the build tree into a
# fresh prefix puts pxl-convert.1 in share/man/man1, and the page names
# every option the tool's parser accepts, each as an option entry. The
# options are read from the parser's table in options.cpp, and each is
# checked to be one the tool knows (not "unknown option"), so the list
# cannot go stale.
#
# -DBUILD_DIR=<build tree> -DPREFIX=<scratch prefix> -DMANDIR=<relative man dir>
# -DOPTIONS_SOURCE=<options.cpp> -DTOOL=<pxl-convert> [-DLAUNCHER=<emulator|words>]

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE installed OUTPUT_QUIET ERROR_VARIABLE install_errors)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${install_errors}")
endif()
set(page_file "${PREFIX}/${MANDIR}/man1/pxl-convert.1")
if(NOT EXISTS "${page_file}")
  message(FATAL_ERROR "no manual page at ${page_file}")
endif()
file(READ "${page_file}" page)
if(NOT page MATCHES "^\\.TH PXL\\\\-CONVERT 1 ")
  message(FATAL_ERROR "${page_file} does not start with a .TH line for pxl-convert(1)")
endif()
foreach(section NAME SYNOPSIS DESCRIPTION OPTIONS "\"EXIT STATUS\"")
  string(FIND "${page}" "\n.SH ${section}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${page_file} has no ${section} section")
  endif()
endforeach()

# The parser's rules: {"--name", true|false, ...}.
file(STRINGS "${OPTIONS_SOURCE}" rules REGEX "{\"--[a-z-]+\", (true|false)")
set(options "")
foreach(rule IN LISTS rules)
  string(REGEX MATCH "--[a-z-]+" option "${rule}")
  list(APPEND options "${option}")
endforeach()
list(LENGTH options option_count)
if(option_count LESS 10)
  message(FATAL_ERROR "only ${option_count} options found in ${OPTIONS_SOURCE}: ${options}")
endif()
list(APPEND options "-h")

string(REPLACE "|" ";" launcher "${LAUNCHER}")
set(missing "")
foreach(option IN LISTS options)
  execute_process(COMMAND ${launcher} "${TOOL}" "${option}" RESULT_VARIABLE status
                  OUTPUT_QUIET ERROR_VARIABLE err)
  if(err MATCHES "unknown option")
    message(FATAL_ERROR "${option} is in ${OPTIONS_SOURCE} but the tool does not know it: ${err}")
  endif()
  # An option entry: ".TP", then ".B" and the option, alone or before
  # its argument or after its short form.
  string(REPLACE "-" "\\\\-" escaped "${option}")
  if(NOT page MATCHES "\n\\.TP\n\\.B ([^\n]*, )?${escaped}(,? [^\n]*)?\n")
    list(APPEND missing "${option}")
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "${page_file} has no entry for: ${missing}")
endif()
message(STATUS "${page_file}: ${option_count} options and -h, each with an entry")

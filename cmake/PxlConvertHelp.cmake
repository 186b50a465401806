# pxl-convert's help text is written once, in tools/pxl-convert/help.txt,
# and made into the two forms the tool ships:
#   - a C++ raw string literal that the tool prints for --help;
#   - the manual page pxl-convert.1 (roff, man macros).
# Both are written at configure time, and again whenever help.txt changes.
#
# The layout of help.txt that the page relies on:
#   - the first lines, up to a blank line, are the usage ("Usage: " first);
#   - the next paragraphs, up to the first heading, are the description;
#   - a heading is a line at column 0 whose next line is indented;
#   - under a heading, a line "  -x, --name ARG" is an option: its
#     description starts at column 20 and continues on lines indented to
#     column 20; a section of options belongs to OPTIONS, any other section
#     becomes a section of the page of its own (EXIT STATUS, FILES).

# Text for roff: backslashes and hyphens escaped, a leading dot or quote
# kept from being read as a request.
function(_pxl_roff_text out text)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "^([.'])" "\\\\&\\1" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

function(pxl_convert_help help_file include_out page_out version)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${help_file}")
  file(READ "${help_file}" help)
  file(CONFIGURE OUTPUT "${include_out}"
       CONTENT "// Made from help.txt by cmake/PxlConvertHelp.cmake.\nR\"pxlhelp(@help@)pxlhelp\"\n"
       @ONLY)

  # One list element per line; ';', '[' and ']' would confuse CMake lists.
  string(REPLACE ";" "<semicolon>" text "${help}")
  string(REPLACE "[" "<open>" text "${text}")
  string(REPLACE "]" "<close>" text "${text}")
  string(REGEX REPLACE "\n$" "" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  list(LENGTH lines count)

  set(page ".TH PXL\\-CONVERT 1 \"\" \"pxl\\-convert ${version}\" \"User Commands\"\n")
  string(APPEND page ".SH NAME\npxl\\-convert \\- convert raw camera frames with the pxl library\n")
  string(APPEND page ".SH SYNOPSIS\n.nf\n")
  set(part usage)
  set(options_open FALSE)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    list(GET lines ${i} line)
    string(REPLACE "<semicolon>" ";" line "${line}")
    string(REPLACE "<open>" "[" line "${line}")
    string(REPLACE "<close>" "]" line "${line}")
    set(next "")
    if(i LESS last)
      math(EXPR n "${i} + 1")
      list(GET lines ${n} next)
    endif()

    if(part STREQUAL "usage")
      if(line STREQUAL "")
        string(APPEND page ".fi\n.SH DESCRIPTION\n")
        set(part description)
      else()
        string(REGEX REPLACE "^(Usage: +| +)" "" line "${line}")
        _pxl_roff_text(line "${line}")
        string(APPEND page "${line}\n")
      endif()
      continue()
    endif()

    if(line MATCHES "^[^ ]" AND next MATCHES "^  ")
      # A heading: of options, or of a section of its own.
      if(next MATCHES "^  -")
        if(NOT options_open)
          string(APPEND page ".SH OPTIONS\n")
          set(options_open TRUE)
        endif()
        _pxl_roff_text(heading "${line}")
        string(APPEND page ".SS ${heading}\n")
      else()
        string(TOUPPER "${line}" heading)
        _pxl_roff_text(heading "${heading}")
        string(APPEND page ".SH \"${heading}\"\n")
      endif()
      set(part section)
    elseif(line STREQUAL "")
      # A new paragraph of the description, if more text follows.
      if(part STREQUAL "description" AND NOT next MATCHES "^[^ ]+$")
        string(APPEND page ".PP\n")
      endif()
    elseif(part STREQUAL "section" AND line MATCHES "^  -")
      string(SUBSTRING "${line}" 2 18 option)
      string(STRIP "${option}" option)
      string(LENGTH "${line}" length)
      set(rest "")
      if(length GREATER 20)
        string(SUBSTRING "${line}" 20 -1 rest)
      endif()
      _pxl_roff_text(option "${option}")
      _pxl_roff_text(rest "${rest}")
      string(APPEND page ".TP\n.B ${option}\n${rest}\n")
    else()
      string(STRIP "${line}" line)
      _pxl_roff_text(line "${line}")
      string(APPEND page "${line}\n")
    endif()
  endforeach()
  file(CONFIGURE OUTPUT "${page_out}" CONTENT "@page@" @ONLY)
endfunction()

# pxl_version_script(<target> <export list> <node> [HIDE_OTHERS])
#
# Gives the ELF shared library <target> a linker version script made from
# <export list> (one symbol name a line): every listed symbol is bound to
# the version node <node>, so users record <name>@<node>. With HIDE_OTHERS
# every other symbol is made local; without it they keep the library's own
# visibility (a test library that stands in for the real one and exports
# its own controls too). Nothing is done for other kinds of target or
# platforms without version scripts (Windows, macOS).
function(pxl_version_script target list node)
  cmake_parse_arguments(PARSE_ARGV 3 arg "HIDE_OTHERS" "" "")
  get_target_property(type ${target} TYPE)
  if(WIN32 OR APPLE OR NOT type MATCHES "^(SHARED|MODULE)_LIBRARY$")
    return()
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list})
  file(STRINGS ${list} names)
  list(JOIN names ";\n    " globals)
  set(script "${node} {\n  global:\n    ${globals};\n")
  if(arg_HIDE_OTHERS)
    string(APPEND script "  local:\n    *;\n")
  endif()
  string(APPEND script "};\n")
  set(map ${CMAKE_CURRENT_BINARY_DIR}/${target}.map)
  file(CONFIGURE OUTPUT ${map} CONTENT "${script}" @ONLY)
  target_link_options(${target} PRIVATE "LINKER:--version-script=${map}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${map})
endfunction()

# Kernel files and their instruction sets.
#
# A source in a kernels/ directory whose file name starts with the name of
# an instruction set below (kernels/avx2.cpp, kernels/avx2_pack.cpp) is
# compiled only when building for that set's architecture, with the set's
# compiler options; every other source is built for the baseline of the
# architecture. The names match the sets of src/frame/instruction_sets.h.
#
#   pxl_instruction_set(<name> <architecture> [GNU <options>...] [MSVC <options>...])
#     GNU: options for GCC and Clang; MSVC: options for MSVC.
#   pxl_kernel_sources(<list variable>)
#     removes the kernel files of other architectures from the list and
#     gives the remaining ones their options.

function(pxl_instruction_set name architecture)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "GNU;MSVC")
  set_property(GLOBAL APPEND PROPERTY PXL_INSTRUCTION_SETS ${name})
  set_property(GLOBAL PROPERTY PXL_INSTRUCTION_SET_${name}_ARCHITECTURE ${architecture})
  set_property(GLOBAL PROPERTY PXL_INSTRUCTION_SET_${name}_GNU "${arg_GNU}")
  set_property(GLOBAL PROPERTY PXL_INSTRUCTION_SET_${name}_MSVC "${arg_MSVC}")
endfunction()

# The architecture the library is built for: x86_64, arm64, or the
# processor name as CMake reports it. MSVC names its target in the
# compiler's architecture id; the others in CMAKE_SYSTEM_PROCESSOR (set by
# a toolchain file when cross-compiling).
if(CMAKE_CXX_COMPILER_ARCHITECTURE_ID)
  set(pxl_processor ${CMAKE_CXX_COMPILER_ARCHITECTURE_ID})
else()
  set(pxl_processor ${CMAKE_SYSTEM_PROCESSOR})
endif()
if(pxl_processor MATCHES "^(x86_64|AMD64|amd64|x64)$")
  set(PXL_ARCHITECTURE x86_64)
elseif(pxl_processor MATCHES "^(aarch64|arm64|ARM64)$")
  set(PXL_ARCHITECTURE arm64)
else()
  set(PXL_ARCHITECTURE ${pxl_processor})
endif()

set(pxl_avx2_gnu -mavx2)
if(MINGW)
  # MinGW GCC does not align the stack to 32 bytes on 64-bit Windows, so an
  # aligned move of a spilled 256-bit value can fault there (some
  # distributions patch their compiler for it, not all). The assembler
  # turns aligned vector moves into unaligned ones, which run at the same
  # speed on aligned data.
  list(APPEND pxl_avx2_gnu -Wa,-muse-unaligned-vector-move)
endif()

pxl_instruction_set(sse2 x86_64)
pxl_instruction_set(avx2 x86_64 GNU ${pxl_avx2_gnu} MSVC /arch:AVX2)
# Advanced SIMD is part of the arm64 baseline: no options.
pxl_instruction_set(neon arm64)

function(pxl_kernel_sources sources_var)
  get_property(sets GLOBAL PROPERTY PXL_INSTRUCTION_SETS)
  set(kept)
  foreach(source IN LISTS ${sources_var})
    if(source MATCHES "/kernels/([a-z0-9]+)[^/]*\\.cpp$" AND CMAKE_MATCH_1 IN_LIST sets)
      set(set ${CMAKE_MATCH_1})
      get_property(architecture GLOBAL PROPERTY PXL_INSTRUCTION_SET_${set}_ARCHITECTURE)
      if(NOT architecture STREQUAL PXL_ARCHITECTURE)
        continue()
      endif()
      if(MSVC)
        get_property(options GLOBAL PROPERTY PXL_INSTRUCTION_SET_${set}_MSVC)
      else()
        get_property(options GLOBAL PROPERTY PXL_INSTRUCTION_SET_${set}_GNU)
      endif()
      if(options)
        set_source_files_properties(${source} PROPERTIES COMPILE_OPTIONS "${options}")
      endif()
    endif()
    list(APPEND kept ${source})
  endforeach()
  set(${sources_var} ${kept} PARENT_SCOPE)
endfunction()

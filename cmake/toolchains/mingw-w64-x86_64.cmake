# Cross-compiles pxl for 64-bit Windows with the MinGW-w64 GCC toolchain
# (Debian package g++-mingw-w64-x86-64-win32). The win32 thread model needs
# no threading DLL at run time; the library starts no threads of its own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)

set(PXL_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${PXL_MINGW_TRIPLET}-gcc-win32)
set(CMAKE_CXX_COMPILER ${PXL_MINGW_TRIPLET}-g++-win32)
set(CMAKE_RC_COMPILER ${PXL_MINGW_TRIPLET}-windres)

# Headers and libraries come from the MinGW sysroot only; programs run on
# the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${PXL_MINGW_TRIPLET})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

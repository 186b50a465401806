# Cross-compiles pxl for 64-bit Arm Linux with Debian's GCC cross toolchain
# (package g++-aarch64-linux-gnu). Target libraries come from Debian's
# multiarch packages (libpng-dev:arm64) and from the cross sysroot; the
# tests run under qemu-user (package qemu-user) with the target's loader and
# run-time libraries from the multiarch packages (libc6:arm64,
# libstdc++6:arm64). The cross sysroot's own C library is not used at run
# time: with it, qemu-user 7.2 hangs in the first thread a program starts.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /)

# Libraries, headers and packages of the target only: the sysroot, the
# multiarch directories (found through CMAKE_LIBRARY_ARCHITECTURE under /)
# and whatever CMAKE_PREFIX_PATH adds; programs run on the build machine.
list(APPEND CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

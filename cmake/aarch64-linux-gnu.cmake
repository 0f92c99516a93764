# The build for arm64 (AArch64) on an x86-64 Debian machine: Debian's cross compiler
# (g++-aarch64-linux-gnu) with the arm64 C library and C++ run-time it brings in
# /usr/aarch64-linux-gnu, so that the machine's own package architecture stays as it is.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(KORVALTO_TARGET_ROOT /usr/aarch64-linux-gnu)
# The Debian architecture of the package.
set(KORVALTO_DEBIAN_ARCHITECTURE arm64)

# Libraries, headers and packages come from the arm64 root alone; programs (the build's tools)
# from this machine.
set(CMAKE_FIND_ROOT_PATH ${KORVALTO_TARGET_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Debian's own arm64 packages that the build reads but never installs, unpacked by
# scripts/fetch-debian-packages: the C library's symbols for the package's dependencies, the
# sound library for the programs run here.
set(KORVALTO_TARGET_PACKAGES "" CACHE PATH
    "Debian's arm64 libc6 and libasound2, unpacked by scripts/fetch-debian-packages")

# The programs run here under qemu-user-static, which ctest puts in front of every test
# program: the arm64 C library's own loader starts them, with the libraries of the arm64 root
# and the sound library. The loader is named rather than found through qemu's -L root, which
# would also look for every absolute path a program uses under that root first.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static
    ${KORVALTO_TARGET_ROOT}/lib/ld-linux-aarch64.so.1 --library-path
    ${KORVALTO_TARGET_ROOT}/lib:${KORVALTO_TARGET_PACKAGES}/libasound2/usr/lib/aarch64-linux-gnu)

# Cross-builds for 64-bit ARM Linux with Debian's cross compiler and arm64 multiarch libraries;
# tests run the ARM programs under qemu-user (see scripts/install-arm64.sh).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
# The programs run on the multiarch runtime (/lib/ld-linux-aarch64.so.1 and the libraries the
# host's loader cache lists). The cross compiler's own copy in /usr/aarch64-linux-gnu is another
# build of the C library; a loader from there with a libc from here hangs in fork.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64;-L;/)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)

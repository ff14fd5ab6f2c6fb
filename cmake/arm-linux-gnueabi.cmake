# Cross-build for the handheld: Debian's armel cross compiler (soft float),
# the game's own code tuned for the handheld's ARM920T, Debian's armel
# libraries from a sysroot (scripts/arm.sh makes it), and every test binary
# run under qemu-arm on an emulated ARM926.
#   cmake -S . -B build-arm -DCMAKE_TOOLCHAIN_FILE=cmake/arm-linux-gnueabi.cmake \
#         -DTUMBLEON_SYSROOT=/path/to/sysroot -DTUMBLEON_GP2X=ON
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabi)
set(CMAKE_C_COMPILER arm-linux-gnueabi-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabi-g++)

set(TUMBLEON_SYSROOT "" CACHE PATH "Folder holding Debian's armel libraries (scripts/arm.sh makes it)")
# try_compile projects read this file again: hand them the sysroot too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TUMBLEON_SYSROOT)
if(NOT IS_DIRECTORY "${TUMBLEON_SYSROOT}/usr/lib/arm-linux-gnueabi")
  message(FATAL_ERROR "TUMBLEON_SYSROOT='${TUMBLEON_SYSROOT}' holds no armel libraries: run scripts/arm.sh")
endif()

# The handheld's CPU: ARMv4T (ARM920T), ARM state, no FPU. The C library and
# the libraries of the sysroot are Debian's own (ARMv5TE), which an ARMv4T
# program can call.
set(CMAKE_C_FLAGS_INIT "-march=armv4t -mtune=arm920t -marm -mfloat-abi=soft")
# -Wno-psabi: GCC's note that the passing of some iterators changed in GCC
# 7.1 concerns calls across code built by older compilers, which this
# program, built whole with its libraries' ABI, makes none of.
set(CMAKE_CXX_FLAGS_INIT "-march=armv4t -mtune=arm920t -marm -mfloat-abi=soft -Wno-psabi")

# The compiler keeps its own C library; headers and libraries of SDL,
# SDL_mixer and GoogleTest come from the sysroot. The libraries they need in
# turn are found at link time through -rpath-link (PulseAudio keeps some in a
# folder of its own). The flags are one string that the build's shell splits:
# the sysroot's path is quoted in it, as it may hold spaces.
set(CMAKE_FIND_ROOT_PATH "${TUMBLEON_SYSROOT}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(_enlaces "")
foreach(_dir lib/arm-linux-gnueabi usr/lib/arm-linux-gnueabi usr/lib/arm-linux-gnueabi/pulseaudio)
  string(APPEND _enlaces " \"-Wl,-rpath-link,${TUMBLEON_SYSROOT}/${_dir}\"")
endforeach()
set(CMAKE_EXE_LINKER_FLAGS_INIT "${_enlaces}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${_enlaces}")

# pkg-config reads the sysroot's .pc files with their prefix moved into the
# sysroot. Not through PKG_CONFIG_SYSROOT_DIR: pkg-config adds that to paths
# it has split at spaces, so a sysroot with a space in its path comes out
# mangled; a prefix given with its spaces escaped comes out escaped, which
# CMake's pkg-config module reads back as one path.
set(ENV{PKG_CONFIG_DIR} "")
set(ENV{PKG_CONFIG_LIBDIR}
    "${TUMBLEON_SYSROOT}/usr/lib/arm-linux-gnueabi/pkgconfig:${TUMBLEON_SYSROOT}/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
string(REPLACE " " "\\ " _prefijo "${TUMBLEON_SYSROOT}/usr")
set(PKG_CONFIG_ARGN "--define-variable=prefix=${_prefijo}")

# ctest runs every test binary on an emulated ARM926 (ARMv5TE: the closest
# CPU qemu has to the handheld's), with the sysroot's dynamic loader. The
# maths library's tunable that the x86 runs set is taken away: ARM results
# must not depend on any.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm -cpu arm926 -L "${TUMBLEON_SYSROOT}" -U GLIBC_TUNABLES)

# SPDX-License-Identifier: MIT
# A toolchain for Debian's cross compilers (g++-TRIPLET), for the build without the window:
#   cmake -S . -B build-cross/arm64 -G Ninja --toolchain cmake/Cross.cmake \
#     -DPAZUNO_CROSS_TRIPLET=aarch64-linux-gnu -DPAZUNO_BUILD_GUI=OFF -DPAZUNO_BUILD_BENCH=OFF
# GoogleTest is built from Debian's sources (package googletest, tests/CMakeLists.txt), and
# ctest runs every program under qemu-user with the target's libraries from /usr/TRIPLET;
# i386 runs on an amd64 machine itself, through its own loader. `./build.sh cross` builds
# each architecture so and compares its boards with the host's (tests/tools/SameBoards.cmake).
set(PAZUNO_CROSS_TRIPLET "" CACHE STRING "GNU triplet of the target, such as aarch64-linux-gnu")
if(NOT PAZUNO_CROSS_TRIPLET)
  message(FATAL_ERROR "cmake/Cross.cmake needs -DPAZUNO_CROSS_TRIPLET=<GNU triplet>")
endif()
# try_compile projects read this file again and must see the same target.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES PAZUNO_CROSS_TRIPLET)

string(REGEX MATCH "^[^-]+" cpu "${PAZUNO_CROSS_TRIPLET}")
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${cpu})
set(CMAKE_CXX_COMPILER ${PAZUNO_CROSS_TRIPLET}-g++)
# GoogleTest's project also enables C.
set(CMAKE_C_COMPILER ${PAZUNO_CROSS_TRIPLET}-gcc)

# Headers and libraries of the target only; programs (the host's tools) from the host.
set(sysroot /usr/${PAZUNO_CROSS_TRIPLET})
set(CMAKE_FIND_ROOT_PATH ${sysroot})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# qemu-user names some processors otherwise than the triplets do.
set(qemu_names powerpc64le=ppc64le powerpc64=ppc64 i686=i386)
set(qemu ${cpu})
foreach(pair ${qemu_names})
  if(pair MATCHES "^${cpu}=(.+)$")
    set(qemu ${CMAKE_MATCH_1})
  endif()
endforeach()
if(cpu MATCHES "^i[3-6]86$" AND CMAKE_HOST_SYSTEM_PROCESSOR STREQUAL "x86_64")
  set(CMAKE_CROSSCOMPILING_EMULATOR ${sysroot}/lib/ld-linux.so.2 --library-path ${sysroot}/lib)
else()
  set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${qemu} -L ${sysroot})
endif()

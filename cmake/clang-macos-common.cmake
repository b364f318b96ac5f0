# What both macOS toolchain files share, for the architecture
# CMAKE_SYSTEM_PROCESSOR (x86_64 or arm64) and the oldest macOS
# QUORVANTEL_MACOS_MIN it runs on: Debian's clang and ld64.lld, no Apple SDK. The far2l edition alone is built, as a Mach-O
# bundle against the project's own libSystem stub (cmake/MachBundle.cmake).
set(CMAKE_SYSTEM_NAME Darwin)
set(QUORVANTEL_MACOS_TARGET ${CMAKE_SYSTEM_PROCESSOR}-apple-macos${QUORVANTEL_MACOS_MIN})

find_program(QUORVANTEL_MACOS_CC NAMES clang-14 REQUIRED)
find_program(QUORVANTEL_MACOS_CXX NAMES clang++-14 REQUIRED)
find_program(QUORVANTEL_LD64 NAMES ld64.lld-14 ld64.lld REQUIRED)
set(CMAKE_C_COMPILER ${QUORVANTEL_MACOS_CC})
set(CMAKE_CXX_COMPILER ${QUORVANTEL_MACOS_CXX})
set(CMAKE_C_COMPILER_TARGET ${QUORVANTEL_MACOS_TARGET})
set(CMAKE_CXX_COMPILER_TARGET ${QUORVANTEL_MACOS_TARGET})
# No program can be linked without an SDK: CMake checks the compiler with a
# static library.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
find_program(CMAKE_AR NAMES llvm-ar-14 llvm-ar REQUIRED)
find_program(CMAKE_RANLIB NAMES llvm-ranlib-14 llvm-ranlib REQUIRED)
find_program(QUORVANTEL_MACOS_STRIP NAMES llvm-strip-14 llvm-strip REQUIRED)

# Without an SDK clang would still read /usr/include, glibc's headers with
# Linux's values: only the compiler's own headers (stddef.h, stdint.h) are
# read, and every declaration of the C library is the project's.
set(CMAKE_C_FLAGS_INIT "-ffreestanding -nostdlibinc")
set(CMAKE_CXX_FLAGS_INIT "-ffreestanding -nostdlibinc")
# The driver would call GNU ld. The minimum as the SDK version too: dyld's
# checks keyed to a newer SDK stay off. No libSystem search either: the
# bundle names its stub itself. The compile flags above reach the link too.
set(CMAKE_MODULE_LINKER_FLAGS_INIT "--ld-path=${QUORVANTEL_LD64} -nostdlib \
-Wl,-platform_version,macos,${QUORVANTEL_MACOS_MIN},${QUORVANTEL_MACOS_MIN} \
-Wno-unused-command-line-argument")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
# CMake's Darwin rules pad a bundle's header for install names it never gets.
set(CMAKE_USER_MAKE_RULES_OVERRIDE ${CMAKE_CURRENT_LIST_DIR}/clang-macos-rules.cmake)

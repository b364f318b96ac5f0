# 64-bit ARM Windows with Debian's clang and lld: the Unicode edition's ARM64
# DLL, and nothing else. There is no C run-time, C++ library or import library
# for this target in Debian, so no program can be linked: CMake checks the
# compiler with a static library, and the DLL imports nothing.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ARM64)

set(QUORVANTEL_CLANG_TARGET aarch64-w64-mingw32)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${QUORVANTEL_CLANG_TARGET})
set(CMAKE_CXX_COMPILER_TARGET ${QUORVANTEL_CLANG_TARGET})
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
# bookworm names its LLVM tools by version only.
find_program(QUORVANTEL_WINDRES NAMES llvm-windres llvm-windres-14 REQUIRED)
set(CMAKE_RC_COMPILER ${QUORVANTEL_WINDRES})
find_program(CMAKE_AR NAMES llvm-ar llvm-ar-14 REQUIRED)
find_program(CMAKE_RANLIB NAMES llvm-ranlib llvm-ranlib-14 REQUIRED)

# <windows.h> and <winver.h>: mingw-w64's headers serve every machine.
set(QUORVANTEL_MINGW_HEADERS /usr/share/mingw-w64/include)
set(CMAKE_C_FLAGS_INIT "-isystem ${QUORVANTEL_MINGW_HEADERS}")
set(CMAKE_CXX_FLAGS_INIT "-isystem ${QUORVANTEL_MINGW_HEADERS}")
set(CMAKE_RC_FLAGS_INIT "--target=${QUORVANTEL_CLANG_TARGET} -I ${QUORVANTEL_MINGW_HEADERS}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-fuse-ld=lld")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-fuse-ld=lld")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
# CMake would link every Windows program with the system's import libraries,
# which the target does not have and the DLL does not need.
set(CMAKE_C_STANDARD_LIBRARIES "" CACHE STRING "No import library: the DLL imports nothing")
set(CMAKE_CXX_STANDARD_LIBRARIES "" CACHE STRING "No import library: the DLL imports nothing")

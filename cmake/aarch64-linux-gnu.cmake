# 64-bit ARM Linux with Debian's cross compiler; programs run under qemu's
# user-mode emulation, given the target's loader and libraries by -L (no binfmt
# registration is needed).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(QUORVANTEL_CROSS aarch64-linux-gnu)
set(QUORVANTEL_CROSS_ROOT /usr/${QUORVANTEL_CROSS})
set(CMAKE_C_COMPILER ${QUORVANTEL_CROSS}-gcc)
set(CMAKE_CXX_COMPILER ${QUORVANTEL_CROSS}-g++)
# The cross compiler's own root, and below / the arm64 packages of multiarch
# (ncurses) in their lib/aarch64-linux-gnu folders.
set(CMAKE_FIND_ROOT_PATH ${QUORVANTEL_CROSS_ROOT} /)
set(CMAKE_LIBRARY_ARCHITECTURE ${QUORVANTEL_CROSS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# The C library comes from the cross root, like the loader: the multiarch
# arm64 libc that ncurses brings is another build, and the cross loader with
# it hangs in the first pthread_create. LeakSanitizer cannot stop the
# emulated threads to scan them, so the leak check is off; in qemu's own
# environment, since the sanitizers read the host's /proc/self/environ.
find_program(QUORVANTEL_QEMU qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
    ${QUORVANTEL_QEMU} -L ${QUORVANTEL_CROSS_ROOT} -E LD_LIBRARY_PATH=${QUORVANTEL_CROSS_ROOT}/lib)

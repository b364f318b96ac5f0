# What both mingw-w64 toolchain files share, for the target triple
# QUORVANTEL_MINGW (with its processor QUORVANTEL_MINGW_PROCESSOR) and the
# Wine loader QUORVANTEL_WINE that runs its programs in a prefix of WINEARCH
# QUORVANTEL_WINEARCH. The -posix compilers give GoogleTest the std::mutex it
# needs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${QUORVANTEL_MINGW_PROCESSOR})

set(CMAKE_C_COMPILER ${QUORVANTEL_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUORVANTEL_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${QUORVANTEL_MINGW}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${QUORVANTEL_MINGW})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)

# Tests are Windows programs: run them under Wine with a prefix of the build's
# own, quietly, and without the Mono and Gecko installers' prompts.
set(CMAKE_CROSSCOMPILING_EMULATOR
    ${CMAKE_COMMAND} -E env WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix WINEDEBUG=-all
    "WINEDLLOVERRIDES=mscoree,mshtml=" WINEARCH=${QUORVANTEL_WINEARCH} ${QUORVANTEL_WINE})

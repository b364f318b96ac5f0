# 32-bit Windows with Debian's mingw-w64: the ANSI DLL and the Unicode x86 DLL.
set(QUORVANTEL_MINGW i686-w64-mingw32)
set(QUORVANTEL_MINGW_PROCESSOR i686)
set(QUORVANTEL_WINE wine)
set(QUORVANTEL_WINEARCH win32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)

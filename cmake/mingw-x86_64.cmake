# 64-bit Windows with Debian's mingw-w64: the Unicode edition's x64 DLL, which
# 64-bit hosts load.
set(QUORVANTEL_MINGW x86_64-w64-mingw32)
set(QUORVANTEL_MINGW_PROCESSOR x86_64)
set(QUORVANTEL_WINEARCH win64)

# Debian keeps the 64-bit loader off the PATH; its package says where.
if(NOT QUORVANTEL_WINE64)
  execute_process(COMMAND dpkg -L wine64 OUTPUT_VARIABLE wine64_files ERROR_QUIET)
  string(REGEX MATCH "[^\n]*/wine64\n" wine64 "${wine64_files}")
  string(STRIP "${wine64}" wine64)
  if(NOT wine64)
    set(wine64 wine64)
  endif()
  set(QUORVANTEL_WINE64 ${wine64} CACHE FILEPATH "Wine's 64-bit loader")
endif()
set(QUORVANTEL_WINE ${QUORVANTEL_WINE64})
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)

# Intel Macs from macOS 10.13 on: the far2l edition's x86_64 slice.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(QUORVANTEL_MACOS_MIN 10.13)
include(${CMAKE_CURRENT_LIST_DIR}/clang-macos-common.cmake)

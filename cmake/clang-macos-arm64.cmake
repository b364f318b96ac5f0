# Apple Silicon Macs, from macOS 11 on (their first): the far2l edition's arm64 slice.
set(CMAKE_SYSTEM_PROCESSOR arm64)
set(QUORVANTEL_MACOS_MIN 11.0)
include(${CMAKE_CURRENT_LIST_DIR}/clang-macos-common.cmake)

# Built for size, as every shipped library is: size optimisation, each
# function in a section of its own for the linker to drop if unused, and no
# unwind tables, since nothing is ever thrown or unwound through the plugin.
function(quorvantel_size_options target)
  target_compile_options(${target} PRIVATE -Os -ffunction-sections
    -fno-asynchronous-unwind-tables -fno-unwind-tables)
endfunction()

# The release DLL without the C run-time: its own entry point, no start-up
# code, no run-time DLL; only the libraries named for the target and libgcc's
# helpers (such as the stack probe of a large frame) are linked, statically.
# Built for size, unused sections dropped, stripped at the link, so the DLL
# that ships is the very one the tests loaded; no link time in its headers, so
# the same sources give the same DLL.
function(quorvantel_small_dll target entry)
  quorvantel_size_options(${target})
  # No loop is turned into a call of memcpy or memset: there is none to call.
  target_compile_options(${target} PRIVATE -fno-tree-loop-distribute-patterns)
  # The link map shows what went in, for the check of the DLL's tables.
  set(map ${CMAKE_CURRENT_BINARY_DIR}/${target}.map)
  target_link_options(${target} PRIVATE -nostartfiles -nodefaultlibs -Wl,--entry,${entry}
    -Wl,--gc-sections -Wl,--enable-stdcall-fixup -s -Wl,-Map,${map}
    -Wl,--no-insert-timestamp)
  target_link_libraries(${target} PRIVATE gcc)
  set_target_properties(${target} PROPERTIES QUORVANTEL_LINK_MAP ${map})
endfunction()

# The far2l edition's ELF shared object, small as the DLLs: no start-up code
# (nothing of ours runs at load or unload, and a static destructor would fail
# to link for want of __dso_handle), no compiler's name in a .comment section,
# unused sections dropped, code and read-only data in one segment (separate
# pages for code are padding here), and the GOT read-only after loading (-z now
# and RELRO). _FORTIFY_SOURCE checks whatever call the compiler can bound.
function(quorvantel_small_elf target)
  quorvantel_size_options(${target})
  target_compile_options(${target} PRIVATE -fno-ident -D_FORTIFY_SOURCE=2)
  target_link_options(${target} PRIVATE -nostartfiles -Wl,--gc-sections
    -Wl,-z,noseparate-code -Wl,-z,now -Wl,-z,relro)
endfunction()

# The same for 64-bit ARM Windows with clang and lld: no library at all is
# linked (Debian has no run-time for the target), so each helper the compiler
# calls is the plugin's own (plugin/windows/CompilerHelpers.cpp).
function(quorvantel_small_arm64_dll target entry)
  quorvantel_size_options(${target})
  target_link_options(${target} PRIVATE -nostdlib -Wl,-e,${entry} -Wl,--gc-sections -s
    -Wl,--no-insert-timestamp)
endfunction()

# A Mach-O bundle for the build's Mac target (cmake/clang-macos-*.cmake): the
# far2l edition, or anything loaded as it is, from SOURCES compiled as the
# plugins are. Linked by ld64.lld against the libSystem stub TBD alone, whose
# list is every symbol it may import (any other fails the link), exporting
# exactly the names in the file EXPORTS (with their leading `_`); unused code
# dropped, the arm64 slice without __DATA_CONST (one segment less, 16 KiB of
# file), then its local symbols stripped, which re-signs an arm64 slice ad hoc.
# Linked on one thread: ld64.lld-14 hashes the file for LC_UUID in ten pieces
# per thread it may use, so the bytes would follow the build machine's cores.
#   quorvantel_mach_bundle(target EXPORTS file TBD file SOURCES a.cpp ...)
function(quorvantel_mach_bundle target)
  cmake_parse_arguments(PARSE_ARGV 1 bundle "" "EXPORTS;TBD" "SOURCES")
  quorvantel_plugin_library(${target} "" ${bundle_SOURCES})
  quorvantel_size_options(${target})
  # The stub has no ___cxa_guard_*: no guarded statics.
  target_compile_options(${target} PRIVATE -fno-threadsafe-statics)
  set_target_properties(${target} PROPERTIES LINKER_LANGUAGE C
    LINK_DEPENDS "${bundle_EXPORTS};${bundle_TBD}")
  target_link_options(${target} PRIVATE -Wl,-dead_strip
    -Wl,-exported_symbols_list,${bundle_EXPORTS} -Wl,--threads=1)
  if(CMAKE_SYSTEM_PROCESSOR STREQUAL "arm64")
    target_link_options(${target} PRIVATE -Wl,-no_data_const)
  endif()
  target_link_libraries(${target} PRIVATE ${bundle_TBD})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${QUORVANTEL_MACOS_STRIP} -x $<TARGET_FILE:${target}> VERBATIM)
endfunction()

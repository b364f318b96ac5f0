# The release DLL without the C run-time: its own entry point, no start-up
# code, no run-time DLL; only the libraries named for the target and libgcc's
# helpers (such as the stack probe of a large frame) are linked, statically.
# Built for size, unused sections dropped, stripped at the link, so the DLL
# that ships is the very one the tests loaded.
function(quorvantel_small_dll target entry)
  # No loop is turned into a call of memcpy or memset: there is none to call.
  target_compile_options(${target} PRIVATE -Os -ffunction-sections
    -fno-tree-loop-distribute-patterns -fno-asynchronous-unwind-tables -fno-unwind-tables)
  # The link map shows what went in, for the check of the DLL's tables.
  set(map ${CMAKE_CURRENT_BINARY_DIR}/${target}.map)
  target_link_options(${target} PRIVATE -nostartfiles -nodefaultlibs -Wl,--entry,${entry}
    -Wl,--gc-sections -Wl,--enable-stdcall-fixup -s -Wl,-Map,${map})
  target_link_libraries(${target} PRIVATE gcc)
  set_target_properties(${target} PROPERTIES QUORVANTEL_LINK_MAP ${map})
endfunction()

# The same for 64-bit ARM Windows with clang and lld: no library at all is
# linked (Debian has no run-time for the target), so each helper the compiler
# calls is the plugin's own (plugin/windows/CompilerHelpers.cpp).
function(quorvantel_small_arm64_dll target entry)
  target_compile_options(${target} PRIVATE -Os -ffunction-sections -fno-asynchronous-unwind-tables
    -fno-unwind-tables)
  target_link_options(${target} PRIVATE -nostdlib -Wl,-e,${entry} -Wl,--gc-sections -s)
endfunction()

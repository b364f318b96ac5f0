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

# One set of warnings for every target of ours; warnings are errors.
function(quorvantel_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

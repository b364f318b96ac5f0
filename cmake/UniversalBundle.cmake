cmake_minimum_required(VERSION 3.20)
# Makes the universal Mach-O file OUTPUT of the thin SLICES, one per
# architecture, with llvm-lipo, which copies each slice byte for byte (an
# arm64 slice's signature stays valid), and copies the message and help files
# (*.lng, *.hlf) found beside the first slice beside it.
#   cmake "-DSLICES=x86_64/a;arm64/a" -DOUTPUT=mac/a [-DLIPO=llvm-lipo-14] -P UniversalBundle.cmake
# Without SLICES, what the Mac presets build in TREE (by default the source
# tree's build/): the far2l edition, TREE/mac/far2l/quorvantel.far-plug-wide,
# and the Mach-O probe the tests load, TREE/mac/probe/DarwinProbe.far-plug-wide.
#   cmake [-DTREE=build] -P UniversalBundle.cmake
if(NOT DEFINED LIPO)
  find_program(LIPO NAMES llvm-lipo-14 llvm-lipo REQUIRED)
endif()

function(universal_bundle output)
  set(slices ${ARGN})
  foreach(slice IN LISTS slices)
    if(NOT EXISTS ${slice})
      message(FATAL_ERROR "no slice ${slice}: build its preset first")
    endif()
  endforeach()
  get_filename_component(folder ${output} DIRECTORY)
  file(REMOVE_RECURSE ${folder})
  file(MAKE_DIRECTORY ${folder})
  execute_process(COMMAND ${LIPO} -create ${slices} -output ${output}
                  RESULT_VARIABLE result ERROR_VARIABLE errors)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${LIPO} could not make ${output}: ${errors}")
  endif()
  list(GET slices 0 first)
  get_filename_component(beside ${first} DIRECTORY)
  file(GLOB files ${beside}/*.lng ${beside}/*.hlf)
  if(files)
    file(COPY ${files} DESTINATION ${folder})
  endif()
endfunction()

if(DEFINED SLICES)
  if(NOT DEFINED OUTPUT)
    message(FATAL_ERROR "UniversalBundle.cmake needs -DOUTPUT=... with -DSLICES=...")
  endif()
  universal_bundle(${OUTPUT} ${SLICES})
else()
  if(NOT DEFINED TREE)
    get_filename_component(TREE ${CMAKE_CURRENT_LIST_DIR}/../build ABSOLUTE)
  endif()
  foreach(file far2l/quorvantel.far-plug-wide probe/DarwinProbe.far-plug-wide)
    universal_bundle(${TREE}/mac/${file}
      ${TREE}/mac-x86_64/bin/${file} ${TREE}/mac-arm64/bin/${file})
  endforeach()
endif()

cmake_minimum_required(VERSION 3.20)
# Makes the universal Mach-O file OUTPUT of the thin SLICES, one per
# architecture, with llvm-lipo, which copies each slice byte for byte (an
# arm64 slice's signature stays valid), and copies the message and help files
# (*.lng, *.hlf) found beside the first slice beside it.
#   cmake "-DSLICES=x86_64/a;arm64/a" -DOUTPUT=mac/a [-DLIPO=llvm-lipo-14] -P UniversalBundle.cmake
# Without SLICES, the far2l edition as the Mac presets build it in TREE (by
# default the source tree's build/): TREE/mac/far2l/quorvantel.far-plug-wide.
#   cmake [-DTREE=build] -P UniversalBundle.cmake
if(NOT DEFINED SLICES)
  if(NOT DEFINED TREE)
    get_filename_component(TREE ${CMAKE_CURRENT_LIST_DIR}/../build ABSOLUTE)
  endif()
  set(SLICES ${TREE}/mac-x86_64/bin/far2l/quorvantel.far-plug-wide
             ${TREE}/mac-arm64/bin/far2l/quorvantel.far-plug-wide)
  set(OUTPUT ${TREE}/mac/far2l/quorvantel.far-plug-wide)
endif()
if(NOT DEFINED OUTPUT)
  message(FATAL_ERROR "UniversalBundle.cmake needs -DOUTPUT=... with -DSLICES=...")
endif()
if(NOT DEFINED LIPO)
  find_program(LIPO NAMES llvm-lipo-14 llvm-lipo REQUIRED)
endif()

foreach(slice IN LISTS SLICES)
  if(NOT EXISTS ${slice})
    message(FATAL_ERROR "no slice ${slice}: build its preset first")
  endif()
endforeach()
get_filename_component(folder ${OUTPUT} DIRECTORY)
file(REMOVE_RECURSE ${folder})
file(MAKE_DIRECTORY ${folder})
execute_process(COMMAND ${LIPO} -create ${SLICES} -output ${OUTPUT}
                RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${LIPO} could not make ${OUTPUT}: ${errors}")
endif()

list(GET SLICES 0 first)
get_filename_component(beside ${first} DIRECTORY)
file(GLOB files ${beside}/*.lng ${beside}/*.hlf)
file(COPY ${files} DESTINATION ${folder})

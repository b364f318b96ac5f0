cmake_minimum_required(VERSION 3.20)
# Makes the universal Mach-O file OUTPUT of the thin SLICES, one per
# architecture, with llvm-lipo, which copies each slice byte for byte (an
# arm64 slice's signature stays valid), and copies the message and help files
# (*.lng, *.hlf) found beside the first slice beside it.
#   cmake -DLIPO=llvm-lipo-14 "-DSLICES=x86_64/a;arm64/a" -DOUTPUT=mac/a -P UniversalBundle.cmake
foreach(required LIPO SLICES OUTPUT)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "UniversalBundle.cmake needs -D${required}=...")
  endif()
endforeach()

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

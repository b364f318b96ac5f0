# After CMake's Darwin rules: a bundle is linked with -bundle alone (no
# -headerpad_max_install_names, which would pad the header by kilobytes for
# install names a bundle never has).
foreach(lang C CXX)
  set(CMAKE_SHARED_MODULE_CREATE_${lang}_FLAGS "-bundle")
endforeach()

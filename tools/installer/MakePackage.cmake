# Makes the installation package folder from a build:
#   cmake -DBUILD_DIR=… -DPACKAGE_DIR=… -DINSTALL_DIR=. -DSETUP_LIBRARY=… -P MakePackage.cmake
# The build's install step lays out the program folder; here its programs
# take the names the handset's installation uses, the setup library and the
# package description join them, and the result replaces PACKAGE_DIR.
foreach(var BUILD_DIR PACKAGE_DIR INSTALL_DIR SETUP_LIBRARY)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "MakePackage: ${var} is not set")
  endif()
endforeach()

set(stage "${PACKAGE_DIR}.stage")
file(REMOVE_RECURSE "${stage}")
execute_process(COMMAND ${CMAKE_COMMAND} --install "${BUILD_DIR}" --prefix "${stage}"
  RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "MakePackage: installing the build into ${stage} failed")
endif()
get_filename_component(program "${stage}/${INSTALL_DIR}" ABSOLUTE)

# The program and the probes under their handset names (ELF programs all).
foreach(pair "lexoradict:LexoraDict.exe" "screenprobe:screenprobe.exe" "dpiprobe:dpiprobe.EXE")
  string(REPLACE ":" ";" names "${pair}")
  list(GET names 0 from)
  list(GET names 1 to)
  if(NOT EXISTS "${program}/${from}")
    message(FATAL_ERROR "MakePackage: the build installed no ${from}")
  endif()
  file(RENAME "${program}/${from}" "${program}/${to}")
endforeach()

# What the setup library needs besides the probes.
foreach(needed 45x45.png 60x60.png 90x90.png img/small img/big)
  if(NOT EXISTS "${program}/${needed}")
    message(FATAL_ERROR "MakePackage: the build installed no ${needed}")
  endif()
endforeach()
file(GLOB small RELATIVE "${program}/img/small" "${program}/img/small/*")
file(GLOB big RELATIVE "${program}/img/big" "${program}/img/big/*")
foreach(name ${small})
  if(NOT name MATCHES "^s_")
    message(FATAL_ERROR "MakePackage: img/small/${name} does not start with s_")
  endif()
endforeach()
foreach(name ${big})
  if(NOT name MATCHES "^b_")
    message(FATAL_ERROR "MakePackage: img/big/${name} does not start with b_")
  endif()
endforeach()

file(COPY_FILE "${SETUP_LIBRARY}" "${program}/libsetupext.so")
file(WRITE "${program}/package.ini"
  "; The Lexora dictionary's installation package.\n"
  "folder=LexoraDict\n"
  "setup=libsetupext.so\n")

file(REMOVE_RECURSE "${PACKAGE_DIR}")
file(RENAME "${program}" "${PACKAGE_DIR}")
file(REMOVE_RECURSE "${stage}")
message(STATUS "Installation package: ${PACKAGE_DIR}")

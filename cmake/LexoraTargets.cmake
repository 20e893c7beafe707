# Helpers shared by every folder's CMakeLists.txt.

# Warnings as errors on our own code only.
function(lexora_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -Wno-missing-field-initializers)
endfunction()

# One static library per system folder: src/<folder>/*.cpp except the files
# that hold a program's main (*_main.cpp). Folders may call each other; CMake
# repeats cyclic static libraries on the link line.
function(lexora_folder_library name folder)
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "_main\\.cpp$")
  if(NOT sources)
    set(sources ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  lexora_warnings(${name})
endfunction()

# A GoogleTest program: lexora_gtest(NAME LABELS l1 [l2] SOURCES a.cpp ... LIBS x y)
# Every test it holds is registered with ctest under the given labels.
function(lexora_gtest name)
  cmake_parse_arguments(T "" "" "LABELS;SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    LEXORA_SOURCE_DIR="${PROJECT_SOURCE_DIR}" LEXORA_BINARY_DIR="${PROJECT_BINARY_DIR}")
  lexora_warnings(${name})
  gtest_discover_tests(${name} PROPERTIES LABELS "${T_LABELS}" DISCOVERY_TIMEOUT 60)
endfunction()

# A Google Benchmark program.
function(lexora_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark Threads::Threads)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/bench)
  target_compile_definitions(${name} PRIVATE
    LEXORA_SOURCE_DIR="${PROJECT_SOURCE_DIR}" LEXORA_BINARY_DIR="${PROJECT_BINARY_DIR}")
  lexora_warnings(${name})
endfunction()

# Include every sub-folder of the current folder that has a CMakeLists.txt.
function(lexora_add_subfolders)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(child ${children})
    get_filename_component(dir ${child} DIRECTORY)
    add_subdirectory(${dir})
  endforeach()
endfunction()

# Helpers shared by every folder's CMakeLists.txt.

# Warnings as errors on our own code only.
function(lexora_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -Wno-missing-field-initializers)
  # GCC 12 at -O3 reports overlapping copies inside std::string that cannot
  # happen (a known false positive of its -Wrestrict); keep it a warning.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-error=restrict)
  endif()
endfunction()

# One static library per system folder: src/<folder>/*.cpp except the files
# that hold a program's main (*_main.cpp). The folders it may use are linked
# in src/CMakeLists.txt (src/layers.txt).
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
  lexora_require_sources(${T_SOURCES})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    LEXORA_SOURCE_DIR="${PROJECT_SOURCE_DIR}" LEXORA_BINARY_DIR="${PROJECT_BINARY_DIR}")
  lexora_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES)
  # The discovered tests get their labels from a file read after the
  # discovery's own (a list of labels does not survive being passed through
  # gtest_discover_tests' PROPERTIES).
  set(label_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
  file(WRITE ${label_file}
    "if(DEFINED ${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${T_LABELS}\")\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${label_file})
  lexora_note_test_target(${name} ${T_LABELS})
endfunction()

# Stops the configuration when one of the given sources (relative names are
# taken from the current source folder) does not exist: a test left out
# without a word would pass unseen.
function(lexora_require_sources)
  foreach(src ${ARGN})
    if(IS_ABSOLUTE ${src})
      set(path ${src})
    else()
      set(path ${CMAKE_CURRENT_SOURCE_DIR}/${src})
    endif()
    if(NOT EXISTS ${path})
      message(FATAL_ERROR "missing source ${path}")
    endif()
  endforeach()
endfunction()

# Remembers which test programs carry which labels, so that a sanitizer
# build can build just the programs it runs (targets tests_<label>).
function(lexora_note_test_target target)
  foreach(label ${ARGN})
    set_property(GLOBAL APPEND PROPERTY LEXORA_TEST_TARGETS_${label} ${target})
  endforeach()
endfunction()

# Called once at the end of the top-level CMakeLists.txt.
function(lexora_make_label_targets)
  foreach(label unit threads integration e2e journey fuzz-smoke)
    get_property(targets GLOBAL PROPERTY LEXORA_TEST_TARGETS_${label})
    add_custom_target(tests_${label})
    if(targets)
      add_dependencies(tests_${label} ${targets})
    endif()
  endforeach()
  lexora_write_fuzz_list()
endfunction()

# A Google Benchmark program.
function(lexora_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${LEXORA_ALLOCATOR} ${B_LIBS} benchmark::benchmark Threads::Threads)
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

# The fuzzing build gives every target of ours coverage instrumentation, so
# that a fuzz target is guided by the code it tests in whichever library that
# code lives (and in the libraries those call). The unit tests and programs
# of this build share those libraries; ordinary executables link them as they
# are (the sanitizer runtime provides the coverage callbacks).
if(LEXORA_BUILD_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# A libFuzzer target, built only with LEXORA_BUILD_FUZZ (clang), and a
# fuzz-smoke test that runs it for a bounded time on its corpus:
#   lexora_fuzz(NAME SOURCES a.cpp LIBS x CORPUS tests/fuzz/corpus/name [SECONDS 20] [ARGS -max_len=N])
function(lexora_fuzz name)
  if(NOT LEXORA_BUILD_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "CORPUS;SECONDS" "SOURCES;LIBS;ARGS" ${ARGN})
  list(JOIN F_ARGS " " extra)
  if(NOT F_SECONDS)
    set(F_SECONDS 20)
  endif()
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE LEXORA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  lexora_warnings(${name})
  # New inputs go to a scratch folder so the committed corpus stays as it is.
  set(scratch ${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus)
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=1
      sh -c "mkdir -p '${scratch}' && exec \"$0\" -max_total_time=${F_SECONDS} -timeout=10 -rss_limit_mb=2048 ${extra} '${scratch}' '${PROJECT_SOURCE_DIR}/${F_CORPUS}'"
      $<TARGET_FILE:${name}>)
  set_tests_properties(${name} PROPERTIES LABELS fuzz-smoke TIMEOUT ${F_SECONDS}0)
  lexora_note_test_target(${name} fuzz-smoke)
  # One line for tests/fuzz/campaign.py: name, program, seed corpus, options.
  set_property(GLOBAL APPEND_STRING PROPERTY LEXORA_FUZZ_LIST
    "${name}\t$<TARGET_FILE:${name}>\t${PROJECT_SOURCE_DIR}/${F_CORPUS}\t${extra}\n")
endfunction()

# Writes <build>/fuzz-targets.txt, the list of every fuzz target of this
# build (the long runs of tests/fuzz/campaign.py read it).
function(lexora_write_fuzz_list)
  get_property(list GLOBAL PROPERTY LEXORA_FUZZ_LIST)
  if(list)
    file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/fuzz-targets.txt CONTENT "${list}")
  endif()
endfunction()

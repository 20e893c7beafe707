# Every outside library the build uses, found once. All come from Debian
# packages that scripts/setup installs.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(OpenSSL REQUIRED)
pkg_check_modules(TINYXML REQUIRED IMPORTED_TARGET tinyxml)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_IMAGE REQUIRED IMPORTED_TARGET SDL2_image)
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(MPG123 REQUIRED IMPORTED_TARGET libmpg123)
pkg_check_modules(GUMBO REQUIRED IMPORTED_TARGET gumbo)
find_library(LITEHTML_LIB litehtml REQUIRED)
find_path(LITEHTML_INCLUDE litehtml/litehtml.h REQUIRED)
add_library(lexora_litehtml INTERFACE)
target_link_libraries(lexora_litehtml INTERFACE ${LITEHTML_LIB} PkgConfig::GUMBO)
target_include_directories(lexora_litehtml INTERFACE ${LITEHTML_INCLUDE})

# The allocator of the program and its benchmarks: litehtml makes and frees
# thousands of small strings for every page it styles, and mimalloc serves
# them in fewer steps than the C library. A sanitizer build keeps the
# sanitizer's own allocator.
string(FIND "${CMAKE_CXX_FLAGS}" "-fsanitize" lexora_sanitizer_flag)
if(lexora_sanitizer_flag EQUAL -1)
  find_package(mimalloc REQUIRED)
  set(LEXORA_ALLOCATOR mimalloc)
else()
  set(LEXORA_ALLOCATOR "")
endif()

if(LEXORA_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(LEXORA_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()

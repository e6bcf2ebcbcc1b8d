# Shared settings for every Velmora target.

set(VELMORA_WARNINGS -Wall -Wextra -Wconversion -Wshadow)
if(DEFINED ENV{CI})
  list(APPEND VELMORA_WARNINGS -Werror)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC 12 at -O3 reports overlaps and overflows inside std::string and fixed arrays that
    # cannot happen; they stay visible as warnings.
    list(APPEND VELMORA_WARNINGS -Wno-error=restrict -Wno-error=stringop-overflow)
  endif()
endif()

if(VELMORA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

if(VELMORA_FUZZ_ENGINE)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "VELMORA_FUZZ_ENGINE needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  # Coverage and sanitizers in the libraries too, so the fuzzer sees into the readers.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# velmora_library(NAME DEPS ...): one library per layer folder, built from every .cpp in it.
function(velmora_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  add_library(velmora_${name} STATIC ${ARG_SOURCES})
  target_include_directories(velmora_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(velmora_${name} PRIVATE ${VELMORA_WARNINGS})
  if(ARG_DEPS)
    target_link_libraries(velmora_${name} PUBLIC ${ARG_DEPS})
  endif()
endfunction()

# velmora_test(NAME [SOURCES ...] DEPS ...): a GoogleTest program registered with ctest;
# without SOURCES, every .cpp of the folder.
function(velmora_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(NOT TARGET GTest::gtest)
    find_package(GTest REQUIRED)
  endif()
  include(GoogleTest)
  add_executable(test_${name} ${ARG_SOURCES})
  target_compile_options(test_${name} PRIVATE ${VELMORA_WARNINGS})
  target_link_libraries(test_${name} PRIVATE ${ARG_DEPS} velmora_testsupport GTest::gtest GTest::gtest_main GTest::gmock)
  # The test framework's header is the largest part of every test file: parsed once a program.
  target_precompile_headers(test_${name} PRIVATE <gtest/gtest.h> <cstdint> <filesystem> <string>
    <vector>)
  target_compile_definitions(test_${name} PRIVATE
    VELMORA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    VELMORA_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
  gtest_discover_tests(test_${name} DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1")
endfunction()

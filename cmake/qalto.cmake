# qalto_subsystem(<target> <folder> [<lower subsystem targets>...])
# Builds every .cpp below <folder> into one static library. A folder that
# holds no sources yet makes no library, and links to absent libraries are
# dropped, so a subsystem appears as soon as its first file does.
function(qalto_subsystem target folder)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  qalto_fuzz_coverage(${target})
  foreach(dep IN LISTS ARGN)
    if(TARGET ${dep})
      target_link_libraries(${target} PUBLIC ${dep})
    endif()
  endforeach()
endfunction()

# qalto_fuzz_coverage(<target>)
# In a fuzzing build (QALTO_FUZZ) the libraries carry the fuzzer's coverage
# counters, so that the fuzz programs are guided through them; the test
# programs built beside them run on the same libraries.
function(qalto_fuzz_coverage target)
  if(QALTO_FUZZ)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()

# What every test file includes, compiled once per test program.
set(QALTO_TEST_PCH <gtest/gtest.h> <algorithm> <array> <cmath> <cstdint> <cstdio> <cstdlib> <cstring>
    <filesystem> <fstream> <functional> <sstream> <string> <string_view> <vector>)

# qalto_test(<target> <folder> <library>)
# One GoogleTest program per subsystem, from every .cpp below tests/<folder>.
# End-to-end tests find the program through QALTO_EXE. The test code itself
# is compiled without optimisation (it is mostly calls and checks, and
# compiling it dominated the build); the libraries it tests keep the build
# type's optimisation.
function(qalto_test target folder library)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp)
  if(NOT sources OR NOT TARGET ${library})
    return()
  endif()
  add_executable(${target} ${sources})
  target_compile_options(${target} PRIVATE -O0)
  target_precompile_headers(${target} PRIVATE ${QALTO_TEST_PCH})
  target_link_libraries(${target} PRIVATE ${library} qalto_testsupport GTest::gtest_main)
  add_dependencies(${target} qalto)
  target_compile_definitions(${target} PRIVATE
    QALTO_EXE="$<TARGET_FILE:qalto>"
    QALTO_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT ${QALTO_TEST_TIMEOUT})
endfunction()

# Every test has a time limit: QALTO_TEST_TIMEOUT seconds unless it sets
# its own. Tests found in the test programs get it when they are
# discovered; qalto_time_limits(), deferred to the end of a directory,
# gives it to the tests added there by add_test (scripted end-to-end tests).
set(QALTO_TEST_TIMEOUT 300)
function(qalto_time_limits)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test IN LISTS tests)
    get_test_property(${test} TIMEOUT limit)
    if(NOT limit)
      set_tests_properties(${test} PROPERTIES TIMEOUT ${QALTO_TEST_TIMEOUT})
    endif()
  endforeach()
endfunction()

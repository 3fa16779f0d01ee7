# A layer is one static library made of every source file under its folder. Files are picked
# up by glob so that adding a file to an area needs no edit here.
function(brg_layer target folder)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
    ${CMAKE_SOURCE_DIR}/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/${folder}/*.c)
  add_library(${target} STATIC ${srcs})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
endfunction()

# A test program made of every source file in a folder of tests/, run by ctest.
function(brg_test_dir target folder)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${target} ${srcs})
  target_link_libraries(${target} PRIVATE ${ARGN} GTest::gtest GTest::gmock brg_test_main)
  target_compile_definitions(${target} PRIVATE
    BRG_SOURCE_DIR="${CMAKE_SOURCE_DIR}" BRG_BINARY_DIR="${CMAKE_BINARY_DIR}")
  # The tests' own code is not what is measured or shipped: built unoptimised, it compiles in
  # about half the time (the code under test keeps the build type's optimisation).
  target_compile_options(${target} PRIVATE -O0)
  if(BRG_FUZZ)
    # The fuzzer's coverage counters serve the fuzz targets' libraries, not the tests' code.
    target_compile_options(${target} PRIVATE -fno-sanitize=fuzzer-no-link)
  endif()
  if(BRG_SANITIZE)
    # Run as the end-to-end tests are: every sanitizer report of the test's processes fails it.
    set_target_properties(${target} PROPERTIES
      CROSSCOMPILING_EMULATOR "bash;${CMAKE_SOURCE_DIR}/tests/support/sanitizer_reports.sh")
  endif()
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS ${folder})
endfunction()

# A group of tests left out of this build: a note, or with BRG_ALL_TESTS (the test command) an
# error, so that a run never passes without them.
function(brg_tests_dropped group why)
  if(BRG_ALL_TESTS)
    message(FATAL_ERROR "${group} cannot be registered: ${why}")
  endif()
  message(STATUS "${group} left out: ${why}")
endfunction()

# Helper functions every deliverable uses to declare its targets.

# Shared libraries must resolve every symbol at link time, except in the
# sanitizer builds, whose run-time is supplied by the executable.
function(kx_no_undefined name)
  if(NOT KX_SANITIZE AND NOT KX_FUZZ)
    target_link_options(${name} PRIVATE "-Wl,--no-undefined")
  endif()
endfunction()

# kx_add_shared_library(NAME SOURCES ... [EXPORTS file.map] [LIBS ...] [PUBLIC_INCLUDE dir])
# A shared library whose only visible symbols are those its version script lists.
function(kx_add_shared_library name)
  cmake_parse_arguments(A "" "EXPORTS;PUBLIC_INCLUDE;OUTPUT_NAME" "SOURCES;LIBS" ${ARGN})
  add_library(${name} SHARED ${A_SOURCES})
  if(A_OUTPUT_NAME)
    set_target_properties(${name} PROPERTIES OUTPUT_NAME ${A_OUTPUT_NAME})
  endif()
  if(A_PUBLIC_INCLUDE)
    target_include_directories(${name} PUBLIC ${A_PUBLIC_INCLUDE})
  endif()
  if(A_EXPORTS)
    target_link_options(${name} PRIVATE "-Wl,--version-script=${A_EXPORTS}")
    set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${A_EXPORTS})
  endif()
  kx_no_undefined(${name})
  if(A_LIBS)
    target_link_libraries(${name} PRIVATE ${A_LIBS})
  endif()
endfunction()

# kx_add_test(NAME SOURCES ... [LIBS ...] [WHOLE] [TIMEOUT s] [LABELS ...])
# A GoogleTest executable. Each test case becomes one CTest test, unless WHOLE
# asks for the executable to run as one test (for suites that share an
# expensive peer process across their cases).
function(kx_add_test name)
  cmake_parse_arguments(A "WHOLE" "TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} kx_test_support GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  if(A_WHOLE)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT ${A_TIMEOUT} LABELS "${A_LABELS}")
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
      PROPERTIES TIMEOUT ${A_TIMEOUT} LABELS "${A_LABELS}")
  endif()
endfunction()

# kx_add_fuzzer(NAME SOURCES ... [LIBS ...])
# A libFuzzer target, built only in the fuzz build (KX_FUZZ). Its seeds live
# in one place for every target: the folder corpus/NAME beside the fuzzer's
# first source file (<deliverable>/fuzz/corpus/NAME). Every build lists the
# targets with their seed folders in fuzzers.txt, so that the seed check runs
# in the test build too.
function(kx_add_fuzzer name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  list(GET A_SOURCES 0 first)
  get_filename_component(first ${first} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  get_filename_component(source_dir ${first} DIRECTORY)
  set_property(GLOBAL APPEND PROPERTY KX_FUZZERS "${name}|${source_dir}/corpus/${name}")
  if(NOT KX_FUZZ)
    return()
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
endfunction()

# Writes fuzzers.txt (NAME|SEED-FOLDER per line), adds the kx_fuzzers target
# of the fuzz build and a test that every listed seed folder holds seeds.
function(kx_write_fuzzer_list)
  get_property(list GLOBAL PROPERTY KX_FUZZERS)
  set(text "")
  foreach(entry IN LISTS list)
    string(APPEND text "${entry}\n")
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/fuzzers.txt "${text}")
  add_test(NAME fuzz_seed_folders COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/run-fuzzers --check-seeds
                                          ${CMAKE_BINARY_DIR})
  if(NOT KX_FUZZ)
    return()
  endif()
  add_custom_target(kx_fuzzers)
  foreach(entry IN LISTS list)
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 target)
    add_dependencies(kx_fuzzers ${target})
  endforeach()
endfunction()

# kx_add_benchmark(NAME [QT_MAIN] SOURCES ... [LIBS ...]): a Google Benchmark
# program under bench/; QT_MAIN gives it the offscreen application's main.
function(kx_add_benchmark name)
  cmake_parse_arguments(A "QT_MAIN" "" "SOURCES;LIBS" ${ARGN})
  if(NOT KX_BENCH)
    return()
  endif()
  find_package(benchmark REQUIRED)
  if(A_QT_MAIN)
    list(APPEND A_SOURCES ${CMAKE_SOURCE_DIR}/bench/qt_bench_main.cpp)
  endif()
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} benchmark::benchmark Threads::Threads)
endfunction()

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

# kx_qt_first(NAME): Qt's own libraries, then the C++ and C run-times, first
# among the libraries a windowed program (or the window library a program
# opens) names. The dynamic loader looks each symbol up in the libraries in
# that order, and most look-ups at a start are for symbols of those (Qt's
# own libraries, bound at load, among them), which otherwise pass the
# suite's libraries first: a fifth of the loader's look-up work at Loom's
# start. The libraries are named among the link options, which come before
# the objects and the other libraries on the command line. Not in the
# sanitizer builds, whose run-time must come first.
# With Qt Core ahead of libkxqt, libkxqt's QThreadPool::contains (which keeps
# Qt Gui's fills on the GUI thread) would no longer be the one Qt Gui finds;
# the program or library carries its own copy, found before any library.
function(kx_qt_first name)
  if(NOT KX_SANITIZE AND NOT KX_FUZZ)
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/platform/qt/src/SerialFills.cpp)
    # The C library by its file: "-lc" names a linker script, whose library
    # the linker records last.
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libc.so.6 OUTPUT_VARIABLE libc
                    OUTPUT_STRIP_TRAILING_WHITESPACE)
    target_link_options(${name} PRIVATE "LINKER:--push-state,--no-as-needed" "$<TARGET_FILE:Qt6::Widgets>"
                        "$<TARGET_FILE:Qt6::Gui>" "$<TARGET_FILE:Qt6::Core>" -lstdc++ ${libc} "LINKER:--pop-state")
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
  target_sources(${name} PRIVATE $<TARGET_OBJECTS:kx_test_exit>)
  kx_test_code(${name})
  if(NOT A_TIMEOUT)
    set(A_TIMEOUT 300)
  endif()
  if(A_WHOLE)
    # Brief output: only failing cases print, so a failure is not lost in the
    # middle of a long log.
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
    set_tests_properties(${name} PROPERTIES TIMEOUT ${A_TIMEOUT} LABELS "${A_LABELS}")
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
      PROPERTIES TIMEOUT ${A_TIMEOUT} LABELS "${A_LABELS}")
  endif()
endfunction()

# kx_test_helper(TARGET ...): programs and libraries that only tests and
# benchmarks run (second processes, peers, stand-ins for a broken install)
# are built into a folder of their own beside bin/, so that bin/ holds only
# what a user may start. They find the suite's libraries in bin/; tests find
# them with kxtest::TestHelper().
set(KX_TEST_HELPER_DIR ${CMAKE_BINARY_DIR}/test-helpers)
function(kx_test_helper)
  foreach(target IN LISTS ARGN)
    set_target_properties(${target} PROPERTIES
      RUNTIME_OUTPUT_DIRECTORY ${KX_TEST_HELPER_DIR}
      LIBRARY_OUTPUT_DIRECTORY ${KX_TEST_HELPER_DIR}
      BUILD_RPATH "$ORIGIN/../bin")
    # A copy that an earlier build left among the programs goes.
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E rm -f ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/$<TARGET_FILE_NAME:${target}>)
  endforeach()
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
  # The leak checker's suppressions for leaks inside system libraries.
  add_executable(${name} ${A_SOURCES} ${CMAKE_SOURCE_DIR}/platform/qt/testing/fuzz_lsan_suppressions.cpp)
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

# ---------------------------------------------------------------------------
# Test code in the sanitizer build compiles without optimisation: the tests'
# own sources are glue around the code under test, which keeps its flags.
# kx_add_test applies this; a test-only library calls it itself.
# ---------------------------------------------------------------------------
function(kx_test_code target)
  if(KX_SANITIZE)
    target_compile_options(${target} PRIVATE -O0)
  endif()
  set_property(TARGET ${target} PROPERTY KX_TEST_CODE TRUE)
endfunction()

# ---------------------------------------------------------------------------
# Precompiled headers, shared. Nothing to ask for in a folder: at the end of
# the configuration every target gets one, compiled once per build by a small
# host target and reused by all the others (a copy per target costs about half
# a CPU-minute in the sanitizer build):
#   - a target that compiles with Qt's widgets (through its own or its
#     libraries' public links) and whose sources mostly include Qt headers:
#     platform/qt/src/pch.h; a test program, platform/qt/tests/support/test_pch.h;
#   - any other test program: the test framework's headers.
# A target that names one of those two Qt headers itself is given the shared
# one instead; a target that names a header of its own keeps it. The compiler
# takes a precompiled header only when every macro its host defined is defined
# alike for the user, the macros the header tests agree, and so does the code
# model; so every user of a shared header gets the same ones:
# position-independent code, the test code's optimisation, and for the Qt test
# header Qt's test library (its per-folder test-data paths are taken off
# Qt6::Test in the top CMakeLists). A Qt library that turns Qt's keyword macros off
# (QT_NO_KEYWORDS) gets a copy of the Qt header made that way.
# The fuzz build goes without.
# ---------------------------------------------------------------------------
set(KX_PCH_QT ${CMAKE_SOURCE_DIR}/platform/qt/src/pch.h)
set(KX_PCH_QT_TEST ${CMAKE_SOURCE_DIR}/platform/qt/tests/support/test_pch.h)
set(KX_PCH_TEST ${CMAKE_SOURCE_DIR}/tests/support/test_pch.h)

# The flags every user of the precompiled header FLAVOUR shares with its host.
function(kx_pch_flags target flavour)
  target_compile_options(${target} PRIVATE -fPIC)
  if(flavour STREQUAL "qt_nokw")
    target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS)
  endif()
  if(flavour STREQUAL "qt_test")
    # Qt's test library comes with its header, also for a test that did not
    # link it (its inline functions call into it). Appended to the property,
    # as the target's own links may use either form of target_link_libraries.
    set_property(TARGET ${target} APPEND PROPERTY LINK_LIBRARIES Qt6::Test)
    target_compile_options(${target} PRIVATE -UQT_NETWORK_LIB)
  endif()
endfunction()

# Sets OUT to the host target of FLAVOUR (qt, qt_nokw, qt_test, test), declaring it on first use.
function(kx_pch_host flavour out)
  set(host kx_pch_${flavour})
  set(${out} ${host} PARENT_SCOPE)
  if(TARGET ${host})
    return()
  endif()
  set(source ${CMAKE_BINARY_DIR}/kx_pch/host.cpp)
  if(NOT EXISTS ${source})
    file(CONFIGURE OUTPUT ${source} CONTENT "// Compiles a precompiled header shared by the project's targets.\n")
  endif()
  add_library(${host} OBJECT ${source})
  kx_library_depends(${host} DEPENDS)
  kx_pch_flags(${host} ${flavour})
  if(flavour MATCHES "^qt(_nokw)?$")
    target_link_libraries(${host} PRIVATE Qt6::Widgets)
    target_precompile_headers(${host} PRIVATE ${KX_PCH_QT})
  elseif(flavour STREQUAL "qt_test")
    kx_test_code(${host})
    target_link_libraries(${host} PRIVATE Qt6::Widgets Qt6::Test GTest::gtest Threads::Threads)
    target_precompile_headers(${host} PRIVATE ${KX_PCH_QT_TEST})
  else()
    kx_test_code(${host})
    target_link_libraries(${host} PRIVATE GTest::gtest GTest::gmock Threads::Threads)
    target_precompile_headers(${host} PRIVATE ${KX_PCH_TEST})
  endif()
endfunction()

# Sets OUT to the targets whose compile usage TARGET gets: its own links and,
# through them, their public links (not what a library links privately).
function(kx_compile_closure target out)
  get_target_property(queue ${target} LINK_LIBRARIES)
  if(NOT queue)
    set(queue "")
  endif()
  set(seen "")
  while(queue)
    list(POP_FRONT queue t)
    if(t IN_LIST seen OR NOT TARGET ${t})
      continue()
    endif()
    list(APPEND seen ${t})
    get_target_property(libs ${t} INTERFACE_LINK_LIBRARIES)
    if(libs)
      string(REGEX REPLACE "\\$<LINK_ONLY:[^>]*>" "" libs "${libs}")
      string(REGEX MATCHALL "[A-Za-z0-9_.+-]+(::[A-Za-z0-9_.+-]+)?" names "${libs}")
      list(APPEND queue ${names})
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Sets OUT to TRUE when at least half of TARGET's C++ sources include a Qt
# header themselves (a source that does not pays for loading the header only).
function(kx_sources_use_qt target out)
  set(${out} FALSE PARENT_SCOPE)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(total 0)
  set(qt 0)
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.(cpp|cc|cxx)$" OR source MATCHES "\\$<")
      continue()
    endif()
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${source_dir})
    if(NOT EXISTS ${path})
      continue()
    endif()
    math(EXPR total "${total} + 1")
    file(STRINGS ${path} qt_includes REGEX "^[ \t]*#[ \t]*include[ \t]*<Q" LIMIT_COUNT 1)
    if(qt_includes)
      math(EXPR qt "${qt} + 1")
    endif()
  endforeach()
  math(EXPR twice "${qt} * 2")
  if(total GREATER 0 AND twice GREATER_EQUAL total)
    set(${out} TRUE PARENT_SCOPE)
  endif()
endfunction()

# Lists in OUT the targets declared in DIR and the folders below it.
function(kx_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    kx_targets_below(${sub} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Sets OUT to the flavour of shared precompiled header TARGET gets, or "".
function(kx_pch_flavour target out)
  set(${out} "" PARENT_SCOPE)
  get_target_property(type ${target} TYPE)
  if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$"
     OR target MATCHES "^kx_pch_")
    return()
  endif()
  get_target_property(sources ${target} SOURCES)
  if(sources MATCHES "\\.c(;|$)")
    return()
  endif()
  get_target_property(own ${target} PRECOMPILE_HEADERS)
  get_target_property(reuse ${target} PRECOMPILE_HEADERS_REUSE_FROM)
  if(reuse)
    return()
  endif()
  set(named_qt FALSE)
  if(own)
    string(REGEX REPLACE "^\\$<BUILD_INTERFACE:(.*)>$" "\\1" own "${own}")
    cmake_path(NORMAL_PATH own)
    if(NOT (own STREQUAL KX_PCH_QT OR own STREQUAL KX_PCH_QT_TEST))
      return()
    endif()
    set(named_qt TRUE)
    if(own STREQUAL KX_PCH_QT_TEST)
      kx_test_code(${target})
    endif()
  endif()
  get_target_property(test ${target} KX_TEST_CODE)
  kx_compile_closure(${target} closure)
  set(qt ${named_qt})
  if(NOT qt AND "Qt6::Widgets" IN_LIST closure)
    kx_sources_use_qt(${target} qt)
  endif()
  get_target_property(definitions ${target} COMPILE_DEFINITIONS)
  if(qt AND test)
    set(${out} qt_test PARENT_SCOPE)
  elseif(qt AND "QT_NO_KEYWORDS" IN_LIST definitions)
    set(${out} qt_nokw PARENT_SCOPE)
  elseif(qt)
    set(${out} qt PARENT_SCOPE)
  elseif(test AND "GTest::gtest" IN_LIST closure)
    set(${out} test PARENT_SCOPE)
  endif()
endfunction()

# Gives every target its shared precompiled header (see above). Runs once,
# at the end of the configuration.
function(kx_apply_precompiled_headers)
  if(KX_FUZZ OR NOT KX_PCH)
    return()
  endif()
  kx_targets_below(${CMAKE_SOURCE_DIR} targets)
  foreach(t IN LISTS targets)
    kx_pch_flavour(${t} flavour)
    if(NOT flavour OR (flavour STREQUAL "qt_test" AND NOT TARGET Qt6::Test))
      continue()
    endif()
    kx_pch_host(${flavour} host)
    set_property(TARGET ${t} PROPERTY PRECOMPILE_HEADERS)
    kx_pch_flags(${t} ${flavour})
    target_precompile_headers(${t} REUSE_FROM ${host})
  endforeach()
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/LibraryDependencies.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/Unity.cmake)

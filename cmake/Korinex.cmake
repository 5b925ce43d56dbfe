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

# ---------------------------------------------------------------------------
# Precompiled headers, given to every target of the project at the end of the
# configuration: nothing to ask for in a folder's CMakeLists.txt. A target
# that links Qt's widgets and whose sources mostly include Qt headers compiles
# with the Qt header of the adapter precompiled (platform/qt/src/pch.h); a
# test program, with the test framework's header as well. Qt's test headers
# stay out: their macros name each folder's build directory, which would make
# the compiler refuse the shared header. Each header is compiled once per
# build, by a small host target, and every target reuses it: a copy per
# target would cost more than most targets save. A target that names its own
# header keeps it. The fuzz build (clang, a few Qt sources) goes without.
# ---------------------------------------------------------------------------
set(KX_PCH_QT ${CMAKE_SOURCE_DIR}/platform/qt/src/pch.h)

# The compiler refuses a precompiled header made with other macros; Qt's
# keyword macros (signals, slots, emit) stay undefined in every target that
# shares one (plain C++ code uses those words as names), and a refusal shows
# as a warning instead of a silently slower build.
function(kx_pch_flags target)
  target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS)
  target_compile_options(${target} PRIVATE -Winvalid-pch)
endfunction()

# Declares the two host targets and arranges for kx_apply_precompiled_headers
# to run once every folder is configured. Called before the folders.
function(kx_precompiled_header_hosts)
  if(KX_FUZZ OR NOT TARGET Qt6::Widgets)
    return()
  endif()
  set(dir ${CMAKE_BINARY_DIR}/kx_pch)
  file(CONFIGURE OUTPUT ${dir}/host.cpp CONTENT "// Compiles a precompiled header shared by the project's targets.\n")
  add_library(kx_pch_qt OBJECT ${dir}/host.cpp)
  kx_pch_flags(kx_pch_qt)
  target_link_libraries(kx_pch_qt PRIVATE Qt6::Widgets)
  target_precompile_headers(kx_pch_qt PRIVATE ${KX_PCH_QT})
  add_library(kx_pch_qt_test OBJECT ${dir}/host.cpp)
  kx_pch_flags(kx_pch_qt_test)
  target_link_libraries(kx_pch_qt_test PRIVATE Qt6::Widgets GTest::gtest Threads::Threads)
  target_precompile_headers(kx_pch_qt_test PRIVATE <gtest/gtest.h> ${KX_PCH_QT})
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL kx_apply_precompiled_headers)
endfunction()

# Sets OUT to the targets TARGET links, directly or through other targets.
function(kx_link_closure target out)
  set(seen "")
  set(queue ${target})
  while(queue)
    list(POP_FRONT queue t)
    if(t IN_LIST seen OR NOT TARGET ${t})
      continue()
    endif()
    list(APPEND seen ${t})
    get_target_property(imported ${t} IMPORTED)
    get_target_property(type ${t} TYPE)
    set(props INTERFACE_LINK_LIBRARIES)
    if(NOT imported AND NOT type STREQUAL "INTERFACE_LIBRARY")
      list(APPEND props LINK_LIBRARIES)
    endif()
    foreach(prop IN LISTS props)
      get_target_property(libs ${t} ${prop})
      if(libs)
        # Names inside generator expressions ($<LINK_ONLY:x>, $<LINK_LIBRARY:F,x>) count too.
        string(REGEX MATCHALL "[A-Za-z0-9_.+-]+(::[A-Za-z0-9_.+-]+)?" names "${libs}")
        foreach(name IN LISTS names)
          if(TARGET ${name} AND NOT name IN_LIST seen)
            list(APPEND queue ${name})
          endif()
        endforeach()
      endif()
    endforeach()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Sets OUT to TRUE when at least half of TARGET's C++ sources include a Qt
# header themselves; OUT is FALSE as well for a target with C sources.
function(kx_sources_use_qt target out)
  set(${out} FALSE PARENT_SCOPE)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(total 0)
  set(qt 0)
  foreach(source IN LISTS sources)
    if(source MATCHES "\\.c$")
      return()
    endif()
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
  if(total GREATER 0)
    math(EXPR twice "${qt} * 2")
    if(twice GREATER_EQUAL total)
      set(${out} TRUE PARENT_SCOPE)
    endif()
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

function(kx_apply_precompiled_headers)
  kx_targets_below(${CMAKE_SOURCE_DIR} targets)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$"
       OR t MATCHES "^kx_pch_")
      continue()
    endif()
    get_target_property(own ${t} PRECOMPILE_HEADERS)
    get_target_property(reuse ${t} PRECOMPILE_HEADERS_REUSE_FROM)
    if(own OR reuse)
      continue()
    endif()
    kx_link_closure(${t} closure)
    if(NOT "Qt6::Widgets" IN_LIST closure)
      continue()
    endif()
    kx_sources_use_qt(${t} use_qt)
    if(NOT use_qt)
      continue()
    endif()
    kx_pch_flags(${t})
    if("GTest::gtest" IN_LIST closure)
      target_precompile_headers(${t} REUSE_FROM kx_pch_qt_test)
    else()
      target_precompile_headers(${t} REUSE_FROM kx_pch_qt)
    endif()
  endforeach()
endfunction()

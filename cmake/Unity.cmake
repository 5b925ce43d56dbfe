# ---------------------------------------------------------------------------
# Unity batches. At the end of the configuration the C++ sources of every
# target are grouped into batch files in the build tree, each including a few
# of them, and the target compiles the batches instead of the sources: the
# headers (and the precompiled one) are read once per batch instead of once
# per source, which about halves the compile time of a cold build.
#
# A batch names its sources by a path relative to itself (the build tree lies
# inside the checkout), never by an absolute one, so that the compiler cache
# serves a batch in every checkout (the portable_compile_commands test
# refuses a batch that names the tree).
#
# A source stays on its own when
#   - it is generated (Qt's resources) or not C++ (.c),
#   - it has compile options, definitions, flags or include folders of its
#     own, or skips the precompiled header,
#   - its folder says so: set_source_files_properties(FILE PROPERTIES
#     SKIP_UNITY_BUILD_INCLUSION ON), with a comment saying why;
# a target stays as it is with set_target_properties(T PROPERTIES KX_NO_UNITY ON).
#
# Batches hold KX_UNITY_BATCH sources of a library or program, and
# KX_UNITY_TEST_BATCH of test code (kx_test_code), compiled at -O0 in the
# sanitizer build, where a larger batch costs less to edit again. KX_UNITY=OFF
# compiles every source alone (for tools that read compile_commands.json per
# source).
# ---------------------------------------------------------------------------
option(KX_UNITY "Compile the C++ sources of each target in unity batches" ON)
set(KX_UNITY_BATCH 8 CACHE STRING "Sources per unity batch of a library or program")
set(KX_UNITY_TEST_BATCH 16 CACHE STRING "Sources per unity batch of test code")

# TRUE in OUT when SOURCE (absolute) of TARGET may join a batch.
function(_kx_unity_candidate target source out)
  set(${out} FALSE PARENT_SCOPE)
  if(NOT source MATCHES "\\.(cpp|cc|cxx)$")
    return()
  endif()
  cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${source}" NORMALIZE generated_here)
  if(generated_here OR NOT EXISTS "${source}")
    return()
  endif()
  foreach(property IN ITEMS GENERATED HEADER_FILE_ONLY SKIP_UNITY_BUILD_INCLUSION SKIP_PRECOMPILE_HEADERS
                           COMPILE_OPTIONS COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES)
    get_source_file_property(value "${source}" TARGET_DIRECTORY ${target} ${property})
    if(value AND NOT value STREQUAL "NOTFOUND")
      return()
    endif()
  endforeach()
  set(${out} TRUE PARENT_SCOPE)
endfunction()

# Writes FILE with TEXT unless it holds it already (an unchanged batch keeps
# its time stamp, so a new configuration compiles nothing again).
function(_kx_unity_write file text)
  if(EXISTS "${file}")
    file(READ "${file}" old)
    if(old STREQUAL text)
      return()
    endif()
  endif()
  file(WRITE "${file}" "${text}")
endfunction()

function(_kx_unity_target target)
  get_target_property(sources ${target} SOURCES)
  if(NOT sources)
    return()
  endif()
  get_target_property(source_dir ${target} SOURCE_DIR)
  get_target_property(binary_dir ${target} BINARY_DIR)
  set(kept "")
  set(batched "")
  foreach(source IN LISTS sources)
    if(source MATCHES "\\$<")
      list(APPEND kept "${source}")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${source_dir}" NORMALIZE OUTPUT_VARIABLE path)
    _kx_unity_candidate(${target} "${path}" candidate)
    if(candidate)
      list(APPEND batched "${path}")
    else()
      list(APPEND kept "${source}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES batched)
  list(LENGTH batched count)
  if(count LESS 2)
    return()
  endif()
  get_target_property(test ${target} KX_TEST_CODE)
  if(test)
    set(size ${KX_UNITY_TEST_BATCH})
  else()
    set(size ${KX_UNITY_BATCH})
  endif()
  # As many batches as the size asks for, the sources shared out evenly, in
  # their order (neighbours in a folder usually include the same headers).
  math(EXPR batches "(${count} + ${size} - 1) / ${size}")
  set(dir "${binary_dir}/kx_unity")
  file(MAKE_DIRECTORY "${dir}")
  set(index 0)
  foreach(batch RANGE 1 ${batches})
    math(EXPR end "${count} * ${batch} / ${batches}")
    set(text "// Unity batch ${batch} of ${batches} of ${target} (cmake/Unity.cmake).\n")
    while(index LESS end)
      list(GET batched ${index} path)
      file(RELATIVE_PATH relative "${dir}" "${path}")
      string(APPEND text "#include \"${relative}\"\n")
      math(EXPR index "${index} + 1")
    endwhile()
    set(file "${dir}/${target}_${batch}.cpp")
    _kx_unity_write("${file}" "${text}")
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      # GCC warns of a class that derives from an anonymous-namespace type in
      # any file but the one compiled (every test fixture of a batch); a batch's
      # sources are compiled files all the same.
      set_source_files_properties("${file}" TARGET_DIRECTORY ${target} PROPERTIES
                                  COMPILE_OPTIONS -Wno-subobject-linkage)
    endif()
    list(APPEND kept "${file}")
  endforeach()
  set_property(TARGET ${target} PROPERTY SOURCES "${kept}")
  set_property(TARGET ${target} PROPERTY KX_UNITY_SOURCES "${batched}")
endfunction()

# Groups the sources of every target (see above). Runs once, at the end of
# the configuration, after the checks that read the targets' own sources.
function(kx_apply_unity_builds)
  if(NOT KX_UNITY)
    return()
  endif()
  kx_targets_below(${CMAKE_SOURCE_DIR} targets)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    get_target_property(skip ${t} KX_NO_UNITY)
    if(skip OR t MATCHES "^kx_pch_"
       OR NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    _kx_unity_target(${t})
  endforeach()
endfunction()

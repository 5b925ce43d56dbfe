# Declared dependencies between the project's libraries.
#
# Each library names, in its own CMakeLists, the project libraries it may
# use, once:
#
#   kx_library_depends(kxui DEPENDS kxdocview kxqt kx_datafolders)
#
# At the end of the configuration the check refuses
#   - a link to a project library that is not on the list,
#   - an #include "..." of a header that lies in another project library's
#     public include folder when that library is not on the list,
#   - a circle in the declared lists (so includes only ever point down),
#   - a library outside a program's folder (vantage/, loom/, atlas/,
#     forge/) that declares or includes one of that program's libraries,
#     even when declared,
#   - a project library with no list at all.
# Libraries of other projects (Qt, GoogleTest, system libraries) are not
# named. The include half and the refusal of a library with no list run again
# as a test (library_dependencies) over the sources as they are when the tests
# run, so an include added after the configuration is caught by the test
# build too.

if(CMAKE_SCRIPT_MODE_FILE)
  cmake_minimum_required(VERSION 3.25)
endif()
set(KX_LIBRARY_DEPENDENCIES_SCRIPT ${CMAKE_CURRENT_LIST_FILE})

# Records the project libraries TARGET may use; the check runs at the end of
# the configuration, once every library exists.
function(kx_library_depends target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "DEPENDS")
  if(NOT TARGET ${target})
    message(FATAL_ERROR "kx_library_depends: no target ${target}")
  endif()
  get_property(declared GLOBAL PROPERTY KX_DECLARED_LIBRARIES)
  if(target IN_LIST declared)
    message(FATAL_ERROR "kx_library_depends: ${target} is declared twice (one list per library)")
  endif()
  set_property(GLOBAL APPEND PROPERTY KX_DECLARED_LIBRARIES ${target})
  set_property(TARGET ${target} PROPERTY KX_ALLOWED_DEPENDENCIES "${arg_DEPENDS}")
endfunction()

# The project's own libraries: targets made in this source tree, not imported.
function(_kx_project_libraries out)
  kx_targets_below(${CMAKE_SOURCE_DIR} targets)
  set(libraries)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    get_target_property(imported ${target} IMPORTED)
    if(NOT imported AND type MATCHES "^(STATIC|SHARED|MODULE|OBJECT|INTERFACE)_LIBRARY$")
      list(APPEND libraries ${target})
    endif()
  endforeach()
  set(${out} ${libraries} PARENT_SCOPE)
endfunction()

# Of a list of include folders, those inside the source tree (not the
# build tree), normalised; generator expressions other than BUILD_INTERFACE
# are passed over.
function(_kx_tree_dirs dirs out)
  set(result)
  foreach(dir IN LISTS dirs)
    string(REGEX REPLACE "^\\$<BUILD_INTERFACE:(.*)>$" "\\1" dir "${dir}")
    if(dir MATCHES "^\\$<" OR NOT IS_DIRECTORY "${dir}")
      continue()
    endif()
    cmake_path(NORMAL_PATH dir)
    string(REGEX REPLACE "/$" "" dir "${dir}")
    cmake_path(IS_PREFIX CMAKE_SOURCE_DIR "${dir}" NORMALIZE inside)
    cmake_path(IS_PREFIX CMAKE_BINARY_DIR "${dir}" NORMALIZE built)
    if(inside AND NOT built)
      list(APPEND result "${dir}")
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# The folders inside the source tree among a target's include folders:
# PROPERTY INTERFACE_INCLUDE_DIRECTORIES gives its public ones,
# INCLUDE_DIRECTORIES its own path (public and private), for headers reached
# through a private path into another library's folder.
function(_kx_include_dirs target property out)
  get_target_property(dirs ${target} ${property})
  if(NOT dirs)
    set(dirs "")
  endif()
  _kx_tree_dirs("${dirs}" result)
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# The target names in a link list, generator expressions taken apart.
function(_kx_linked_names items out)
  set(names)
  foreach(item IN LISTS items)
    string(REGEX REPLACE "\\$<[A-Z_]+:" ";" item "${item}")
    string(REPLACE ">" ";" item "${item}")
    string(REPLACE "," ";" item "${item}")
    string(REPLACE "::@" ";" item "${item}")
    list(APPEND names ${item})
  endforeach()
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# The files a library is made of: its sources and the headers of its public
# include folders that lie in its own folder.
function(_kx_library_files target out)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  set(files)
  if(sources)
    foreach(source IN LISTS sources)
      if(source MATCHES "^\\$<")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${source_dir}" NORMALIZE)
      if(source MATCHES "\\.(c|cc|cpp|h|hpp)$" AND EXISTS "${source}")
        list(APPEND files "${source}")
      endif()
    endforeach()
  endif()
  _kx_include_dirs(${target} INTERFACE_INCLUDE_DIRECTORIES dirs)
  foreach(dir IN LISTS dirs)
    cmake_path(IS_PREFIX source_dir "${dir}" NORMALIZE own)
    if(own)
      file(GLOB_RECURSE headers "${dir}/*.h" "${dir}/*.hpp")
      list(APPEND files ${headers})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES files)
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# Refuses a circle among the declared lists (depth-first walk).
function(_kx_check_circles declared)
  foreach(start IN LISTS declared)
    set(stack ${start})
    set(paths ${start})  # the way to each entry of the stack, "a -> b"
    set(seen)
    while(stack)
      list(POP_BACK stack node)
      list(POP_BACK paths path)
      get_property(next TARGET ${node} PROPERTY KX_ALLOWED_DEPENDENCIES)
      foreach(dep IN LISTS next)
        if(dep STREQUAL start)
          message(FATAL_ERROR "declared library dependencies run in a circle: ${path} -> ${dep}")
        endif()
        if(TARGET ${dep} AND NOT dep IN_LIST seen)
          list(APPEND seen ${dep})
          list(APPEND stack ${dep})
          list(APPEND paths "${path} -> ${dep}")
        endif()
      endforeach()
    endwhile()
  endforeach()
endfunction()

# The libraries whose source folder is the deepest one holding PATH.
function(_kx_folder_owners path out)
  set(best "")
  set(owners)
  foreach(pair IN LISTS FOLDERS)
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 dir)
    list(GET pair 1 owner)
    string(LENGTH "${dir}" length)
    string(LENGTH "${best}" bestLength)
    cmake_path(IS_PREFIX dir "${path}" NORMALIZE holds)
    if(holds AND length GREATER bestLength)
      set(best "${dir}")
      set(owners ${owner})
    elseif(holds AND dir STREQUAL best)
      list(APPEND owners ${owner})
    endif()
  endforeach()
  set(${out} ${owners} PARENT_SCOPE)
endfunction()

# The folders of programs whose libraries serve that program alone: a library
# outside such a folder, or inside another program's, may neither declare nor
# include one inside it (the manager's libraries are not the simulator's or
# the module viewer's to use; what both need lives below both). Sets OUT to
# the program folder, relative to ROOT, that holds PATH, or to "" when none
# does.
function(_kx_program_folder path out)
  set(result "")
  foreach(program IN ITEMS vantage loom atlas forge)
    set(folder "${ROOT}/${program}")
    cmake_path(IS_PREFIX folder "${path}" NORMALIZE inside)
    if(inside)
      set(result ${program})
    endif()
  endforeach()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# The source folder of a library, from FOLDERS.
function(_kx_library_folder library out)
  set(result "")
  foreach(pair IN LISTS FOLDERS)
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 1 owner)
    if(owner STREQUAL library)
      list(GET pair 0 result)
      break()
    endif()
  endforeach()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# Refuses a project library without a list of its own: its links and
# includes would go unchecked. FOLDERS names every project library, LIBRARIES
# the declared ones. Appends one line per such library to the variable named
# by OUT.
function(_kx_check_declared out)
  set(wrong "${${out}}")
  foreach(pair IN LISTS FOLDERS)
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 folder)
    list(GET pair 1 library)
    if(NOT library IN_LIST LIBRARIES)
      file(RELATIVE_PATH shown "${ROOT}" "${folder}")
      string(APPEND wrong "\n  ${library} (${shown}/) declares no list of the project libraries it uses")
    endif()
  endforeach()
  set(${out} "${wrong}" PARENT_SCOPE)
endfunction()

# The include half, shared by the configuration and the test: FILES_OF_<lib>,
# ALLOWED_OF_<lib>, DIRS_OF_<lib> (its own include path), OWNED_DIRS
# (public include folder|library pairs), FOLDERS (source folder|library
# pairs) and LIBRARIES set. A header found in a public include folder belongs
# to the libraries that publish it; one found only on the library's own path
# belongs to the libraries whose folder holds it. Appends one line per
# refused include to the variable named by OUT.
function(_kx_check_includes out)
  set(wrong "")
  foreach(library IN LISTS LIBRARIES)
    _kx_library_folder(${library} library_folder)
    _kx_program_folder("${library_folder}" library_program)
    foreach(file IN LISTS FILES_OF_${library})
      file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
      cmake_path(GET file PARENT_PATH here)
      foreach(line IN LISTS lines)
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" header "${line}")
        if(EXISTS "${here}/${header}")
          continue()  # beside the including file: the library's own
        endif()
        set(owners)
        foreach(pair IN LISTS OWNED_DIRS)
          string(REPLACE "|" ";" pair "${pair}")
          list(GET pair 0 dir)
          list(GET pair 1 owner)
          if(EXISTS "${dir}/${header}")
            list(APPEND owners ${owner})
          endif()
        endforeach()
        if(NOT owners)
          foreach(dir IN LISTS DIRS_OF_${library})
            if(EXISTS "${dir}/${header}")
              _kx_folder_owners("${dir}/${header}" owners)
              break()
            endif()
          endforeach()
        endif()
        if(NOT owners OR library IN_LIST owners)
          continue()
        endif()
        set(foreign "")
        foreach(owner IN LISTS owners)
          _kx_library_folder(${owner} owner_folder)
          _kx_program_folder("${owner_folder}" owner_program)
          if(owner_program AND NOT owner_program STREQUAL library_program)
            set(foreign ${owner_program})
          endif()
        endforeach()
        if(foreign)
          file(RELATIVE_PATH shown "${ROOT}" "${file}")
          list(REMOVE_DUPLICATES owners)
          string(REPLACE ";" " or " owners "${owners}")
          string(APPEND wrong "\n  ${library}: ${shown} includes \"${header}\" of ${owners}, a library of ${foreign}/ that only ${foreign}/ may use")
          continue()
        endif()
        set(allowed FALSE)
        foreach(owner IN LISTS owners)
          if(owner IN_LIST ALLOWED_OF_${library})
            set(allowed TRUE)
          endif()
        endforeach()
        if(NOT allowed)
          file(RELATIVE_PATH shown "${ROOT}" "${file}")
          list(REMOVE_DUPLICATES owners)
          string(REPLACE ";" " or " owners "${owners}")
          string(APPEND wrong "\n  ${library}: ${shown} includes \"${header}\" of ${owners}")
        endif()
      endforeach()
    endforeach()
  endforeach()
  set(${out} "${wrong}" PARENT_SCOPE)
endfunction()

# The check at the end of the configuration. It also writes the include
# half's inputs beside the build, for the test that runs it again.
function(kx_check_library_dependencies)
  get_property(declared GLOBAL PROPERTY KX_DECLARED_LIBRARIES)
  if(NOT declared)
    return()
  endif()
  _kx_project_libraries(project_libraries)
  _kx_check_circles("${declared}")

  set(OWNED_DIRS)
  set(FOLDERS)
  foreach(library IN LISTS project_libraries)
    _kx_include_dirs(${library} INTERFACE_INCLUDE_DIRECTORIES dirs)
    foreach(dir IN LISTS dirs)
      list(APPEND OWNED_DIRS "${dir}|${library}")
    endforeach()
    get_target_property(folder ${library} SOURCE_DIR)
    list(APPEND FOLDERS "${folder}|${library}")
  endforeach()

  set(wrong "")
  set(LIBRARIES ${declared})
  set(ROOT ${CMAKE_SOURCE_DIR})
  _kx_check_declared(wrong)
  set(manifest "# Written by the configuration: the inputs of the include check.\n")
  string(APPEND manifest "set(ROOT \"${CMAKE_SOURCE_DIR}\")\nset(LIBRARIES \"${declared}\")\n")
  string(APPEND manifest "set(OWNED_DIRS \"${OWNED_DIRS}\")\nset(FOLDERS \"${FOLDERS}\")\n")
  foreach(library IN LISTS declared)
    get_property(allowed TARGET ${library} PROPERTY KX_ALLOWED_DEPENDENCIES)
    get_target_property(library_folder ${library} SOURCE_DIR)
    _kx_program_folder("${library_folder}" library_program)
    foreach(dep IN LISTS allowed)
      if(NOT dep IN_LIST project_libraries)
        string(APPEND wrong "\n  ${library}: \"${dep}\" on its list is no library of this project")
        continue()
      endif()
      get_target_property(dep_folder ${dep} SOURCE_DIR)
      _kx_program_folder("${dep_folder}" dep_program)
      if(dep_program AND NOT dep_program STREQUAL library_program)
        string(APPEND wrong "\n  ${library}: \"${dep}\" on its list is a library of ${dep_program}/, which only ${dep_program}/ may use")
      endif()
    endforeach()
    set(ALLOWED_OF_${library} ${allowed})
    # Links, direct and passed on.
    get_target_property(links ${library} LINK_LIBRARIES)
    get_target_property(interface ${library} INTERFACE_LINK_LIBRARIES)
    set(items)
    foreach(list IN ITEMS links interface)
      if(${list})
        list(APPEND items ${${list}})
      endif()
    endforeach()
    _kx_linked_names("${items}" names)
    list(REMOVE_DUPLICATES names)
    foreach(name IN LISTS names)
      if(name IN_LIST project_libraries AND NOT name STREQUAL library AND NOT name IN_LIST allowed)
        string(APPEND wrong "\n  ${library} links ${name}, which is not on its list")
      endif()
    endforeach()
    _kx_library_files(${library} FILES_OF_${library})
    _kx_include_dirs(${library} INCLUDE_DIRECTORIES DIRS_OF_${library})
    string(APPEND manifest "set(DIRS_OF_${library} \"${DIRS_OF_${library}}\")\n")
    string(APPEND manifest "set(ALLOWED_OF_${library} \"${allowed}\")\n")
    string(APPEND manifest "set(FILES_OF_${library} \"${FILES_OF_${library}}\")\n")
  endforeach()
  _kx_check_includes(includes)
  string(APPEND wrong "${includes}")
  if(wrong)
    message(FATAL_ERROR "a library uses a project library it does not declare (kx_library_depends) or may not use:${wrong}")
  endif()
  file(WRITE ${CMAKE_BINARY_DIR}/library_dependencies.cmake "${manifest}")
  add_test(NAME library_dependencies
           COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_BINARY_DIR}/library_dependencies.cmake
                   -P ${KX_LIBRARY_DEPENDENCIES_SCRIPT})
  # The check itself, on two small libraries where the lower includes the
  # higher, once through its public folder and once through a private path.
  get_filename_component(fixture ${KX_LIBRARY_DEPENDENCIES_SCRIPT} DIRECTORY)
  add_test(NAME library_dependencies_refuses_upward_include
           COMMAND ${CMAKE_COMMAND} -DMANIFEST=${fixture}/tests/upward_include/manifest.cmake
                   -P ${KX_LIBRARY_DEPENDENCIES_SCRIPT})
  set_tests_properties(library_dependencies_refuses_upward_include PROPERTIES
    PASS_REGULAR_EXPRESSION "low: low/src/low.cpp includes \"high/high.h\" of high.*low: low/src/low.cpp includes \"hidden.h\" of high"
    FAIL_REGULAR_EXPRESSION "high: |low/low.h|every include")
  # A library outside a program's folder, or in another program's, that
  # declares one of the program's libraries and includes its header is
  # refused all the same.
  add_test(NAME library_dependencies_refuses_program_include
           COMMAND ${CMAKE_COMMAND} -DMANIFEST=${fixture}/tests/program_include/manifest.cmake
                   -P ${KX_LIBRARY_DEPENDENCIES_SCRIPT})
  set_tests_properties(library_dependencies_refuses_program_include PROPERTIES
    PASS_REGULAR_EXPRESSION "tool: tool/src/tool.cpp includes \"core/core.h\" of core, a library of vantage/.*viewer: atlas/viewer/src/viewer.cpp includes \"model/model.h\" of model, a library of forge/"
    FAIL_REGULAR_EXPRESSION "windows: |model: |every include")
  # A library with no list at all is refused, not passed over.
  add_test(NAME library_dependencies_refuses_undeclared_library
           COMMAND ${CMAKE_COMMAND} -DMANIFEST=${fixture}/tests/undeclared_library/manifest.cmake
                   -P ${KX_LIBRARY_DEPENDENCIES_SCRIPT})
  set_tests_properties(library_dependencies_refuses_undeclared_library PROPERTIES
    PASS_REGULAR_EXPRESSION "lone \\(lone/\\) declares no list"
    FAIL_REGULAR_EXPRESSION "core \\(|windows \\(|every include")
  list(LENGTH declared count)
  message(STATUS "Library dependencies: ${count} libraries use only what they declare")
endfunction()

# Script mode: cmake -DMANIFEST=build/library_dependencies.cmake -P LibraryDependencies.cmake
if(CMAKE_SCRIPT_MODE_FILE AND MANIFEST)
  include(${MANIFEST})
  set(wrong "")
  _kx_check_declared(wrong)
  _kx_check_includes(includes)
  string(APPEND wrong "${includes}")
  if(wrong)
    message(FATAL_ERROR "a library includes from a project library it does not declare or may not use, or declares no list:${wrong}")
  endif()
  message(STATUS "every include of a declared library is its own or on its list")
endif()

# Fails when a compile command defines a macro whose value names the source
# or build tree. The compiler cache rewrites the paths of includes and
# sources relative to CCACHE_BASEDIR but not the text of a macro, so one such
# definition makes every source of its target compile anew in each checkout.
# A test that needs a file of the source tree finds it at run time
# (testsupport/source_tree.h). Nor does a compiled file include another by
# a path that names a tree (a unity batch names its sources relative to
# itself, cmake/Unity.cmake): the compiler cache hashes the text of an
# include, so such a file would compile anew in each checkout.
#
#   cmake -DCOMMANDS=compile_commands.json -DTREES=dir1|dir2 [-DEXCEPT=dir] -P CheckPortableCommands.cmake
#
# Sources below EXCEPT are passed over (the benchmarks, built only for a
# measurement, name their data this way).
string(REPLACE "|" ";" trees "${TREES}")
file(STRINGS "${COMMANDS}" commands REGEX "\"command\": ")
list(LENGTH commands count)
if(count EQUAL 0)
  message(FATAL_ERROR "no compile command in ${COMMANDS}")
endif()
# A definition's value, after any quotes and their escapes, starting with a tree.
set(patterns)
foreach(tree IN LISTS trees)
  string(REGEX REPLACE "([][+.*?()^$|\\\\])" "\\\\\\1" escaped "${tree}")
  list(APPEND patterns " -D[A-Za-z0-9_]+=[\\\\\"']*${escaped}([/\\\\\"' ]|$)")
endforeach()
set(wrong "")
set(includes_tree "")
foreach(command IN LISTS commands)
  if(EXCEPT)
    string(FIND "${command}" " -c ${EXCEPT}/" skipped)
    if(NOT skipped EQUAL -1)
      continue()
    endif()
  endif()
  foreach(pattern IN LISTS patterns)
    string(REGEX MATCH "${pattern}" hit "${command}")
    if(hit)
      string(REGEX MATCH " -c [^ \"]+" source "${command}")
      string(REPLACE " -c " "\n  " source "${source}")
      string(APPEND wrong "${source}")
      break()
    endif()
  endforeach()
  string(REGEX MATCH " -c [^ \"]+" source "${command}")
  string(REPLACE " -c " "" source "${source}")
  if(source AND EXISTS "${source}")
    file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]/")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">].*" "\\1" included "${line}")
      foreach(tree IN LISTS trees)
        cmake_path(IS_PREFIX tree "${included}" NORMALIZE inside)
        if(inside)
          string(APPEND includes_tree "\n  ${source}: ${included}")
          break()
        endif()
      endforeach()
    endforeach()
  endif()
endforeach()
if(wrong)
  message(FATAL_ERROR "sources compiled with a macro naming the source or build tree:${wrong}")
endif()
if(includes_tree)
  message(FATAL_ERROR "sources including a file by a path naming the source or build tree:${includes_tree}")
endif()
message(STATUS "no compile command of ${count} names the source or build tree in a macro or an include")

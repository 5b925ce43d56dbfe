# Two declared libraries and a third, "lone", that includes core's header
# without ever declaring what it uses. The check must refuse the library
# with no list rather than pass over its includes, and pass the declared two.
set(ROOT ${CMAKE_CURRENT_LIST_DIR})
set(LIBRARIES "core;windows")
set(OWNED_DIRS "${ROOT}/core/include|core")
set(FOLDERS "${ROOT}/core|core;${ROOT}/windows|windows;${ROOT}/lone|lone")
set(ALLOWED_OF_core "")
set(ALLOWED_OF_windows "core")
set(DIRS_OF_core "${ROOT}/core/include")
set(DIRS_OF_windows "${ROOT}/core/include")
set(FILES_OF_core "${ROOT}/core/include/core/core.h")
set(FILES_OF_windows "")

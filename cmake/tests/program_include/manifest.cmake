# A program's two libraries under vantage/ ("windows" uses "core") and a
# library outside it, "tool", that declares "core" and includes its header.
# The include check must refuse the tool's include, declared as it is, and
# pass the program's own.
set(ROOT ${CMAKE_CURRENT_LIST_DIR})
set(LIBRARIES "core;windows;tool")
set(OWNED_DIRS "${ROOT}/vantage/core/include|core")
set(FOLDERS "${ROOT}/vantage/core|core;${ROOT}/vantage/windows|windows;${ROOT}/tool|tool")
set(ALLOWED_OF_core "")
set(ALLOWED_OF_windows "core")
set(ALLOWED_OF_tool "core")
set(DIRS_OF_core "${ROOT}/vantage/core/include")
set(DIRS_OF_windows "${ROOT}/vantage/core/include")
set(DIRS_OF_tool "${ROOT}/vantage/core/include")
set(FILES_OF_core "${ROOT}/vantage/core/include/core/core.h")
set(FILES_OF_windows "${ROOT}/vantage/windows/src/windows.cpp")
set(FILES_OF_tool "${ROOT}/tool/src/tool.cpp")

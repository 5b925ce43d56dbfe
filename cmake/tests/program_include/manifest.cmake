# A program's two libraries under vantage/ ("windows" uses "core") and a
# library outside it, "tool", that declares "core" and includes its header;
# and a library of one program, "viewer" under atlas/, that declares and
# includes one of another's, "model" under forge/. The include check must
# refuse the tool's and the viewer's includes, declared as they are, and pass
# the program's own.
set(ROOT ${CMAKE_CURRENT_LIST_DIR})
set(LIBRARIES "core;windows;tool;model;viewer")
set(OWNED_DIRS "${ROOT}/vantage/core/include|core;${ROOT}/forge/model/include|model")
set(FOLDERS "${ROOT}/vantage/core|core;${ROOT}/vantage/windows|windows;${ROOT}/tool|tool;${ROOT}/forge/model|model;${ROOT}/atlas/viewer|viewer")
set(ALLOWED_OF_core "")
set(ALLOWED_OF_windows "core")
set(ALLOWED_OF_tool "core")
set(ALLOWED_OF_model "")
set(ALLOWED_OF_viewer "model")
set(DIRS_OF_core "${ROOT}/vantage/core/include")
set(DIRS_OF_windows "${ROOT}/vantage/core/include")
set(DIRS_OF_tool "${ROOT}/vantage/core/include")
set(DIRS_OF_model "${ROOT}/forge/model/include")
set(DIRS_OF_viewer "${ROOT}/forge/model/include")
set(FILES_OF_core "${ROOT}/vantage/core/include/core/core.h")
set(FILES_OF_windows "${ROOT}/vantage/windows/src/windows.cpp")
set(FILES_OF_tool "${ROOT}/tool/src/tool.cpp")
set(FILES_OF_model "${ROOT}/forge/model/include/model/model.h")
set(FILES_OF_viewer "${ROOT}/atlas/viewer/src/viewer.cpp")

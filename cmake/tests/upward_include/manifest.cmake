# Two libraries: "high" may use "low"; "low" declares nothing but includes a
# public header of "high" and, through a private path into its folder, one of
# its own. The include check must name those two includes, and only them.
set(ROOT ${CMAKE_CURRENT_LIST_DIR})
set(LIBRARIES "low;high")
set(OWNED_DIRS "${ROOT}/low/include|low;${ROOT}/high/include|high")
set(FOLDERS "${ROOT}/low|low;${ROOT}/high|high")
set(ALLOWED_OF_low "")
set(ALLOWED_OF_high "low")
set(DIRS_OF_low "${ROOT}/low/include;${ROOT}/high/src")
set(DIRS_OF_high "${ROOT}/high/include")
set(FILES_OF_low "${ROOT}/low/src/low.cpp")
set(FILES_OF_high "${ROOT}/high/src/high.cpp")

# Two libraries: "high" may use "low"; "low" declares nothing but includes
# a header of "high". The include check must name that include, and only it.
set(ROOT ${CMAKE_CURRENT_LIST_DIR})
set(LIBRARIES "low;high")
set(OWNED_DIRS "${ROOT}/low/include|low;${ROOT}/high/include|high")
set(ALLOWED_OF_low "")
set(ALLOWED_OF_high "low")
set(FILES_OF_low "${ROOT}/low/src/low.cpp")
set(FILES_OF_high "${ROOT}/high/src/high.cpp")

# Atlas's windows. The classes are a static library of position-independent
# code that the tests link; libatlasui.so joins it whole and shows only the
# entry the program opens.
find_package(Qt6 REQUIRED COMPONENTS Widgets Test)
add_library(kx_atlas_shell STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/src/AtlasApp.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/DependWindowsHost.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/ListCommandHost.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/MainCommands.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/MainFrame.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/ModuleWindows.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/PrefPages.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/PrefRules.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/QueryWindows.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/ReportCommands.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/SmallDialogs.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/SplashWnd.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/src/StartupRules.cpp)
set_target_properties(kx_atlas_shell PROPERTIES POSITION_INDEPENDENT_CODE ON)
# Prism's header and the engine's both declare DllGetVersion: compiled alone,
# outside the unity batches (cmake/Unity.cmake).
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/src/StartupRules.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
target_include_directories(kx_atlas_shell PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
target_link_libraries(kx_atlas_shell PUBLIC kx_atlas_settings kx_atlas_reportwizard kx_atlas_customrepui kx_atlas_rfcui kx_atlas_report_progress kx_atlas_queryui kx_atlas_docs kx_atlas_depends atlas_modules kx_atlas_lists kx_atlas_compare_gui kx_atlas_details kx_atlas_batch kx_atlas_common kxui kxdocview kxqt prism
                                            kxplatform Qt6::Widgets)
kx_library_depends(kx_atlas_shell DEPENDS kx_atlas_settings kx_atlas_reportwizard kx_atlas_report_template kx_atlas_customrepui kx_atlas_customrep kxarchive kx_atlas_rfcui kx_atlas_rfc kx_atlas_report_progress kx_atlas_queryui kx_atlas_query kx_atlas_filter kx_atlas_docs kx_atlas_depends atlas_modules kx_atlas_lists kx_atlas_compare_gui kx_atlas_compare kx_atlas_details kx_atlas_batch kx_atlas_common kxui kxui_editor kxui_controls
                   kxdocview kxqt prism kxplatform)

add_library(atlasui SHARED ${CMAKE_CURRENT_SOURCE_DIR}/src/RunWindows.cpp)
kx_qt_first(atlasui)
target_link_libraries(atlasui PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,kx_atlas_shell>")
target_link_libraries(atlasui PRIVATE kx_atlas_batch kx_atlas_common kxui kxdocview kxqt prism kxplatform
                                      Qt6::Widgets)
# The shell brings the module lists' libraries with their dialogs; the
# windows library keeps all of each.
set_target_properties(atlasui PROPERTIES LINK_LIBRARY_OVERRIDE_kx_atlas_jobs WHOLE_ARCHIVE
                                         LINK_LIBRARY_OVERRIDE_kx_atlas_depends WHOLE_ARCHIVE
                                         LINK_LIBRARY_OVERRIDE_kx_atlas_treedlg WHOLE_ARCHIVE
                                         LINK_LIBRARY_OVERRIDE_kx_atlas_lists WHOLE_ARCHIVE
                                         LINK_LIBRARY_OVERRIDE_kx_atlas_report_progress WHOLE_ARCHIVE)
kx_no_undefined(atlasui)
kx_library_depends(atlasui DEPENDS kx_atlas_reportwizard kx_atlas_report_template kx_atlas_customrepui kx_atlas_customrep kxarchive kx_atlas_rfcui kx_atlas_rfc kx_atlas_report_progress kx_atlas_reports kx_atlas_queryui kx_atlas_query kx_atlas_filter kx_atlas_shell kx_atlas_docs kx_atlas_depends atlas_modules kx_atlas_lists kx_atlas_compare_gui kx_atlas_compare kx_atlas_details kx_atlas_jobs kx_atlas_treedlg kx_atlas_tree kx_atlas_batch kx_atlas_common kxui kxdocview kxqt prism
                   kxplatform)
add_dependencies(atlas atlasui)

kx_add_test(atlas_shell_tests
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/startup_test.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/tests/main_frame_test.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/tests/module_windows_test.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/tests/small_windows_test.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/tests/preferences_test.cpp
          ${CMAKE_CURRENT_SOURCE_DIR}/tests/rfc_wizard_test.cpp
          ${CMAKE_SOURCE_DIR}/platform/qt/tests/support/qt_test_environment.cpp
          ${CMAKE_SOURCE_DIR}/platform/qt/testing/lsan_suppressions.cpp
  LIBS kx_atlas_shell kx_atlas_jobs kx_atlas_rfc Qt6::Test TIMEOUT 300)
target_include_directories(atlas_shell_tests PRIVATE ${CMAKE_SOURCE_DIR}/platform/qt/tests/support
                                                     ${CMAKE_SOURCE_DIR}/platform/docview/tests/support)

# The module lists' commands from a group window over anvil-compiled
# modules, through the real exporters and dialogs to files.
if(TARGET anvil)
  kx_add_test(atlas_shell_exports_tests
    SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/tests/list_exports_test.cpp
            ${CMAKE_SOURCE_DIR}/platform/qt/tests/support/qt_test_environment.cpp
            ${CMAKE_SOURCE_DIR}/platform/qt/testing/lsan_suppressions.cpp
    LIBS kx_atlas_shell Qt6::Test TIMEOUT 600)
  target_include_directories(atlas_shell_exports_tests PRIVATE ${CMAKE_SOURCE_DIR}/platform/qt/tests/support)
  add_dependencies(atlas_shell_exports_tests anvil kx_xml_support kx_xsd_support)
endif()

# The tips of the day beside the program.
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/data/atlas.tip ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/atlas.tip COPYONLY)

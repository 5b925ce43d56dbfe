# Fails when a class in the programs' folders derives from QDialog or
# QWizard itself instead of the dialog base of the windowed programs
# (kx::docview::CDialogBase), which keeps a dialog on the screen and off its
# owner's menu bar, shows its prompts, cancels on Esc and runs it modally
# through the host that tests replace. A class that skips the base loses all
# of that without a sign, so the check reads the class heads of every header
# and source:
#
#   cmake -DROOT=dir "-DFOLDERS=atlas|forge" -P CheckDialogBases.cmake
#
# A class head is "class|struct Name ... : bases {"; a base list naming
# QDialog or QWizard (with or without an access word) is refused. Member
# initialisers (": QDialog(parent)") are no base list and pass.
string(REPLACE "|" ";" folders "${FOLDERS}")
set(space "[ \t\r\n]")
set(head "(class|struct)${space}+[A-Za-z_0-9: \t\r\n]*:[^{};]*[{;]")
set(bare "[:,]${space}*((public|protected|private)${space}+)?(virtual${space}+)?(::)?(QDialog|QWizard)${space}*[,{]")
set(wrong "")
set(count 0)
foreach(folder IN LISTS folders)
  file(GLOB_RECURSE files "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.hpp" "${ROOT}/${folder}/*.cpp")
  list(SORT files)
  foreach(file IN LISTS files)
    math(EXPR count "${count} + 1")
    file(READ "${file}" text)
    string(FIND "${text}" "QDialog" dialog)
    string(FIND "${text}" "QWizard" wizard)
    if(dialog EQUAL -1 AND wizard EQUAL -1)
      continue()
    endif()
    string(REGEX MATCHALL "${head}" heads "${text}")
    foreach(found IN LISTS heads)
      if(found MATCHES "${bare}")
        string(REGEX REPLACE "^(class|struct)${space}+([A-Za-z_0-9]+(${space}+[A-Za-z_0-9]+)*).*" "\\2" name "${found}")
        string(REGEX REPLACE "^[A-Z_0-9]+_API${space}+" "" name "${name}")
        string(REGEX REPLACE "${space}+final$" "" name "${name}")
        file(RELATIVE_PATH shown "${ROOT}" "${file}")
        string(APPEND wrong "\n  ${shown}: ${name}")
      endif()
    endforeach()
  endforeach()
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "no header or source below ${ROOT} in ${FOLDERS}")
endif()
if(wrong)
  message(FATAL_ERROR "a dialog derives from QDialog or QWizard itself, not from kx::docview::CDialogBase:${wrong}")
endif()
message(STATUS "every dialog of ${FOLDERS} derives from the dialog base (${count} files read)")

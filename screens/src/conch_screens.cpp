// Conch's parameters dialog, started for the dump tool, and its About box.
#include <QLineEdit>
#include <memory>

#include "conch/ConchDlg.h"
#include "screens/Gallery.h"

KX_SCREEN(CconchDlg, 0, 0) {
  // The gallery starts nothing: OK closes the dialog only.
  auto dialog = std::make_unique<conch::CconchDlg>(
      std::vector<std::string>{"sluice"},
      [](const std::vector<std::string> &, const std::string &, DWORD *, std::string *) { return true; });
  dialog->ParametersEdit()->setText(QStringLiteral("-e -i IF-MIB"));
  return dialog;
}

KX_SCREEN(CAboutDlg_Conch, 0, 0) {
  return std::make_unique<conch::CAboutDlg>();
}

// The report wizard's progress window halfway through a run over six
// modules in every format: the second module, its fourth format.
#include <cstdlib>
#include <cstring>
#include <memory>

#include "atlasreports/WizardProgressDlg.h"
#include "screens/Gallery.h"

namespace {

LPARAM Text(const char *text) {
  char *copy = static_cast<char *>(std::malloc(std::strlen(text) + 1));
  std::strcpy(copy, text);
  return reinterpret_cast<LPARAM>(copy);
}

}  // namespace

// No template: no worker runs in a picture; the messages set what a run shows.
KX_SCREEN(CWizardProgressDlg, 0, 0) {
  auto dialog = std::make_unique<atlas::CWizardProgressDlg>();
  dialog->OnProgress(atlas::kReportModuleRange, 6);
  dialog->OnProgress(atlas::kReportFormatRange, 9);
  dialog->OnProgress(atlas::kReportModulePos, 2);
  dialog->OnProgress(atlas::kReportFormatPos, 4);
  dialog->OnProgress(atlas::kReportModuleText, Text("Processing module SNMP-TARGET-MIB..."));
  dialog->OnProgress(atlas::kReportFileText, Text("Generating /home/user/reports/SNMP-TARGET-MIB.xsd..."));
  return dialog;
}

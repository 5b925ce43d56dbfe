// Forge's IMPORTS equivalences dialogs with the built-in table.
#include <memory>

#include "forgeconformance/ImportsEquDialogs.h"
#include "forgetree/ImportEquivalences.h"
#include "screens/Gallery.h"

namespace {

forge::ImportEquivalences &BuiltInTable() {
  static forge::ImportEquivalences *table = [] {
    auto *made = new forge::ImportEquivalences;  // lives as long as the gallery
    made->SetEntries(forge::ImportEquivalences::BuiltIn());
    return made;
  }();
  return *table;
}

}  // namespace

KX_SCREEN(CImportsEquDlg, 0, 0) {
  return std::make_unique<forge::conformance::CImportsEquDlg>(BuiltInTable());
}

KX_SCREEN(CImportEquEditDlg, 0, 0) {
  auto dialog = std::make_unique<forge::conformance::CImportEquEditDlg>();
  dialog->SetData(forge::ImportEquivalences::BuiltIn()[11]);
  return dialog;
}

// Forge's wizard windows: the enterprise-number parser part-way through a
// list, the download during a transfer, the consistency wizard's pages and
// the new-module wizard's pages with its vendor picker.
#include <QProgressBar>
#include <memory>

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTreeWidget>

#include "forgemodel/BrokenMibInfo.h"
#include "forgemodel/ComponentFactory.h"
#include "forgemodel/ComponentTree.h"
#include "forgemodel/ForgeDocument.h"
#include "forgetree/TreeEditor.h"
#include "forgewizards/ConsistencyWizard.h"
#include "forgewizards/IanaDialogs.h"
#include "forgewizards/NewModuleWizard.h"
#include "arbor/arbor.h"
#include "kxdocview/Profile.h"
#include "screens/Gallery.h"

namespace {
// Made on first use and kept for the rest of the run, so the reference stays valid for a dialog
// that outlives the call.
kx::docview::Profile &ForgeProfile() {
  static kx::docview::Profile profile(HKEY_CURRENT_USER, QStringLiteral("Software\\Korinex\\Forge\\1.5"));
  return profile;
}
}  // namespace

KX_SCREEN(CParseIanaVendrosFile, 0, 0) {
  static forge::IanaVendorList list;
  auto dialog = std::make_unique<forge::CParseIanaVendrosFile>(list, QString());
  // The range goes first, because QProgressBar ignores a value outside its current range.
  dialog->Progress()->setRange(0, 100);
  dialog->Progress()->setValue(40);
  return dialog;
}

KX_SCREEN(CDownloadFileIana, 0, 0) {
  auto dialog = std::make_unique<forge::CDownloadFileIana>(ForgeProfile());
  // 1552000 of 4300000 puts the transfer at about 36 percent.
  dialog->OnProgress(1552000, 4300000);
  return dialog;
}

// The consistency wizard over a document holding two broken types, and the
// new-module wizard with a few vendors.
namespace {

// The editor works on doc and is declared after it, so it is destroyed first. The constructor
// enters the same two names in the broken-module record and in the tree; the two lists must be
// kept alike.
struct BrokenDocument {
  forge::CForgeDoc doc;
  std::unique_ptr<forge::TreeEditor> editor;
  BrokenDocument() {
    doc.SetSmiVersion(forge::kSmiV2);
    auto broken = std::make_unique<forge::CBrokenMibInfo>();
    forge::ComponentTree &tree = *doc.GetTreeView();
    tree.GetRootComponent()->SetModuleName("KX-REPAIR-MIB");
    for (const char *name : {"TruthValue", "DisplayStrng"})
      broken->AddTypeAssignment(std::make_unique<forge::CTypeAssignmentPdu>(name, 1));
    doc.SetBrokenInfo(std::move(broken));
    // The folders must exist before the loop below asks for the invalid-type folder as the parent
    // of its nodes.
    tree.CreateInvalidFolders(true);
    for (const char *name : {"TruthValue", "DisplayStrng"}) {
      std::unique_ptr<forge::CComponentNode> c =
          forge::CreateComponent(forge::kKindInvalidType, forge::kCreationDefined, forge::kFormViewFromKind);
      c->SetName(name);
      tree.InsertComponent(std::move(c), tree.GetInvalidTypeFolder(), forge::kInsertLast, true, true, true);
    }
    // Made last, when the tree it edits is complete.
    editor = std::make_unique<forge::TreeEditor>(doc);
  }
};

std::unique_ptr<QWidget> RepairWizardAt(int index) {
  // One document serves the six repair screens, so a change made through one wizard is still there
  // for the next.
  static BrokenDocument document;
  // front needs at least one item; the two nodes inserted by the constructor provide it.
  forge::ItemId first = forge::BrokenTypeItems(*document.doc.GetTreeView()).front();
  // Pages 0 and 1 open with no type chosen; from page 2 on the wizard starts on the first broken
  // type.
  auto wizard = std::make_unique<forge::CBrokenTaWizard>(nullptr, *document.editor, index >= 2 ? first : forge::kNoItem);
  wizard->show();
  // When the page cannot be activated the wizard is destroyed here and the caller gets null.
  if (!wizard->SetActivePage(index)) return nullptr;
  // The import page with a definition chosen, its information shown.
  if (index == 4 && wizard->step5->List()->topLevelItemCount() > 0)
    wizard->step5->List()->setCurrentItem(wizard->step5->List()->topLevelItem(0));
  return wizard;
}

forge::IanaVendorList &ScreenVendors() {
  static forge::IanaVendorList list;
  // Filled on the first call and reused afterwards; without this test each wizard screen would
  // assign and sort the list again.
  if (list.Entries().empty()) {
    list.Entries() = {{"Acme Networks", 32473}, {"Example Enterprise", 32473}, {"Korinex", 99999},
                      {"Network Gadgets Ltd.", 4242}, {"Zeta Systems", 1234}};
    list.Sort();
  }
  return list;
}

std::unique_ptr<QWidget> NewModuleWizardAt(int index) {
  auto wizard = std::make_unique<forge::CNewMibModuleWizard>(nullptr, nullptr, true, nullptr, nullptr, ScreenVendors());
  // Set before the walk below reaches the second page, so that its warnings are dropped while
  // nobody is there to answer them.
  wizard->step2->warn = [](const QString &) {};
  wizard->show();
  // The trees of the root and preview pages show a compiled corpus module.
  if (index >= 2) (void)screens::CorpusModules();
  // The pages before the one shown are made first, as a user's run does.
  for (int i = 0; i <= index; ++i) {
    if (!wizard->SetActivePage(i)) return nullptr;
    // The screen of page 1 itself keeps its initial state; the import is chosen just on the way to
    // a later page. click also emits clicked, which setChecked would not.
    if (i == 1 && index >= 2) {
      // A module of the corpus to import from.
      wizard->step2->ImportMode()->click();
      wizard->step2->Modules()->setCurrentText(QStringLiteral("SNMPv2-MIB"));
    }
    if (i == 2 && wizard->step3->Tree() != nullptr) {
      CArborCtrl *tree = wizard->step3->Tree();
      // If the tree has no node with this OID, its selection is left as it was.
      kx::qt::TreeItem root = forge::FindPreviewItemByOid(*tree, "1.3.6.1.6.3.1");
      if (root != kx::qt::kTreeNone) {
        tree->GetTreeCtrl()->SelectItem(root);
        tree->GetTreeCtrl()->scrollTo(tree->GetTreeCtrl()->Model()->IndexOf(root), QAbstractItemView::PositionAtCenter);
      }
    }
    // Filled in while its page is current and before the loop moves on, so pages 4 and 5 are
    // reached with a name and a prefix in place.
    if (i == 3) {
      wizard->step4->ModuleName()->setText(QStringLiteral("ACME-BEEP-MIB"));
      wizard->step4->Prefix()->setText(QStringLiteral("acmeBeep"));
    }
  }
  if (index == 5) {
    for (const char *name : {"ACME-GLOBAL-REG", "ACME-ROUTER-MIB"})
      new QTreeWidgetItem(wizard->step6->List(), {QString::fromUtf8(name)});
    // Items built with the list as parent have added themselves to it. This loop goes over the
    // whole list, so rows the wizard put there get the icon too.
    for (int i = 0; i < wizard->step6->List()->topLevelItemCount(); ++i)
      wizard->step6->List()->topLevelItem(i)->setIcon(0, forge::ModuleIcon());
    wizard->step6->List()->setCurrentItem(wizard->step6->List()->topLevelItem(0));
  }
  return wizard;
}

}  // namespace

// Step names count from 1 and page indexes from 0: Step3 is page 2, the first one opened on a
// broken type.
KX_SCREEN(CBrokenTaWizStep1Dlg, 0, 0) { return RepairWizardAt(0); }
KX_SCREEN(CBrokenTaWizStep2Dlg, 0, 0) { return RepairWizardAt(1); }
KX_SCREEN(CBrokenTaWizStep3Dlg, 0, 0) { return RepairWizardAt(2); }
KX_SCREEN(CBrokenTaWizStep4Dlg, 0, 0) { return RepairWizardAt(3); }
KX_SCREEN(CBrokenTaWizStep5Dlg, 0, 0) { return RepairWizardAt(4); }
KX_SCREEN(CBrokenTaWizStep6Dlg, 0, 0) { return RepairWizardAt(5); }

KX_SCREEN(CCreateNewSmiModuleWizStep1Dlg, 0, 0) { return NewModuleWizardAt(0); }
KX_SCREEN(CCreateNewSmiModuleWizStep2Dlg, 0, 0) { return NewModuleWizardAt(1); }
// From this screen on the walk loads the corpus and imports from SNMPv2-MIB on its way.
KX_SCREEN(CCreateNewSmiModuleWizStep3Dlg, 0, 0) { return NewModuleWizardAt(2); }
KX_SCREEN(CCreateNewSmiModuleWizStep4Dlg, 0, 0) { return NewModuleWizardAt(3); }
KX_SCREEN(CCreateNewSmiModuleWizStep5Dlg, 0, 0) { return NewModuleWizardAt(4); }
KX_SCREEN(CCreateNewSmiModuleWizStep6Dlg, 0, 0) { return NewModuleWizardAt(5); }

KX_SCREEN(CCreateNewSmiModuleWizStep2AllVendorsDlg, 0, 0) {
  // The vendor list is static, so the reference is still good when the dialog is shown.
  return std::make_unique<forge::CCreateNewSmiModuleWizStep2AllVendorsDlg>(ScreenVendors());
}

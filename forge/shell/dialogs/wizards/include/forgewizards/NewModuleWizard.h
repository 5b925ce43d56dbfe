// The new MIB module wizard: welcome, source (vendor or registered module),
// root node, names, preview and the list of modules found under a vendor's
// enterprise OID, with the vendor picker.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "arbor/arbor.h"
#include "forgewizards/IanaVendors.h"
#include "forgewizards/ModuleSkeleton.h"
#include "forgewizards/NewModuleQueries.h"
#include "forgewizards/WizardSheet.h"
#include "kxdocview/DialogBase.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QDoubleSpinBox;
class QTableView;
class QTreeWidget;
class QPlainTextEdit;

namespace kx::docview {
class Profile;
}

namespace forge {

// The row a typed text finds in the vendor list: from start (row 0 beyond
// the end) down, wrapping once, the first name that begins with the text
// without regard to case; -1 when none.
int FindVendorRow(const std::vector<IanaVendorEntry> &entries, std::string_view text, int start);

class CCreateNewSmiModuleWizStep2AllVendorsDlg : public kx::docview::CDialogBase {
 public:
  CCreateNewSmiModuleWizStep2AllVendorsDlg(const IanaVendorList &list, QWidget *parent = nullptr);
  // The chosen record's index after OK.
  int Chosen() const { return chosen_; }
  QTableView *List() const { return list_; }
  QPushButton *OkButton() const { return ok_; }
  void accept() override;

 private:
  void UpdateOk();
  const IanaVendorList &list_vendors_;
  QTableView *list_;
  QLabel *empty_;
  QPushButton *ok_;
  int chosen_ = -1;
};

class CCreateNewSmiModuleWizStep1Dlg : public WizardPage {
 public:
  CCreateNewSmiModuleWizStep1Dlg(bool runAtStartup, std::function<void(bool)> store);
  bool OnActivate() override;
  QCheckBox *RunAtStartup() const { return run_; }

 private:
  QCheckBox *run_;
};

class CCreateNewSmiModuleWizStep2Dlg : public WizardPage {
 public:
  CCreateNewSmiModuleWizStep2Dlg(const kx::docview::Profile *profile, IanaVendorList &vendors);
  intptr_t OnQuerySiblings(int code, void *param) override;
  bool OnActivate() override;
  // While the vendor search runs, Next and Back stay on the page: the search
  // dispatches events between modules and must not be entered again.
  int OnWizardNext() override;
  int OnWizardBack() override;
  bool Searching() const { return searching_; }
  NewModuleSource &Source() { return source_; }
  QLineEdit *VendorName() const { return vendor_; }
  QDoubleSpinBox *Number() const { return number_; }
  QRadioButton *ImportMode() const { return import_; }
  QComboBox *Modules() const { return modules_; }
  QPushButton *CancelSearch() const { return cancel_; }
  // The search's hook for each module (tests cancel from here).
  std::function<void(size_t, const std::string &)> onSearchStep;
  // Shows the warning that no module is registered (a message box).
  std::function<void(const QString &)> warn;

 protected:
  void OnInitDialog() override;

 private:
  void ReadFields();
  void EnableByMode();
  void FillVendorWords();
  void OnVendorChanged();
  void PickVendor();

  const kx::docview::Profile *profile_;
  IanaVendorList &vendors_;
  NewModuleSource source_;
  QRadioButton *vendorMode_, *import_;
  QLineEdit *vendor_;
  QDoubleSpinBox *number_;
  QPushButton *pick_, *cancel_;
  QComboBox *modules_;
  QProgressBar *progress_;
  QLabel *status_, *link_;
  bool cancelled_ = false;
  bool searching_ = false;
};

// Puts an Arbor tree in place of the page's placeholder label with the
// control id, showing the complete OID tree of its modules with OBJECT
// IDENTIFIER, MODULE-IDENTITY and OBJECT-IDENTITY nodes only. Null when the
// page has no such placeholder.
CArborCtrl *PlaceArborTree(QWidget *page, int id);
// The first item, depth first from the top, whose node OID is the dotted
// text; none when no item has it.
kx::qt::TreeItem FindPreviewItemByOid(CArborView &view, const std::string &oid);
// Expands every item below item that has children.
void ExpandAllItems(kx::qt::TreeView &tree, kx::qt::TreeItem item);

class CCreateNewSmiModuleWizStep3Dlg : public WizardPage {
 public:
  CCreateNewSmiModuleWizStep3Dlg();
  ~CCreateNewSmiModuleWizStep3Dlg() override;
  intptr_t OnQuerySiblings(int code, void *param) override;
  bool OnActivate() override;
  int OnWizardBack() override;
  // Made when the page is first shown.
  CArborCtrl *Tree() const { return tree_; }

 protected:
  void OnInitDialog() override;

 private:
  void OnSelection();
  void Release();
  CArborCtrl *tree_ = nullptr;
  std::string shown_;
};

class CCreateNewSmiModuleWizStep4Dlg : public WizardPage {
 public:
  CCreateNewSmiModuleWizStep4Dlg();
  intptr_t OnQuerySiblings(int code, void *param) override;
  bool OnActivate() override;
  int OnWizardBack() override;
  QLineEdit *ModuleName() const { return name_; }
  QLineEdit *Prefix() const { return prefix_; }
  QPlainTextEdit *Samples() const { return samples_; }

 protected:
  void OnInitDialog() override;

 private:
  void UpdateButtons();
  QLineEdit *name_, *prefix_;
  QPlainTextEdit *samples_;
};

class CCreateNewSmiModuleWizStep5Dlg : public WizardPage {
 public:
  explicit CCreateNewSmiModuleWizStep5Dlg(std::function<bool(const SkeletonChoice &)> create);
  ~CCreateNewSmiModuleWizStep5Dlg() override;
  bool OnActivate() override;
  bool OnWizardFinish() override;
  // Made when the page is first shown.
  CArborCtrl *Tree() const { return tree_; }
  QCheckBox *Layout() const { return layout_; }
  QCheckBox *Groups() const { return groups_; }
  SkeletonChoice Choice();

 protected:
  void OnInitDialog() override;

 private:
  void Redraw();
  void Release();
  std::function<bool(const SkeletonChoice &)> create_;
  CArborCtrl *tree_ = nullptr;
  QCheckBox *layout_, *groups_;
  std::string shown_, registration_;
  // The skeleton's items in the tree, in the plan's order (none for an
  // item whose parent is not shown).
  std::vector<kx::qt::TreeItem> preview_;
};

class CCreateNewSmiModuleWizStep6Dlg : public WizardPage {
 public:
  CCreateNewSmiModuleWizStep6Dlg();
  bool OnActivate() override;
  int OnWizardNext() override;
  int OnWizardBack() override;
  QTreeWidget *List() const { return list_; }

 private:
  QTreeWidget *list_;
};

// The whole wizard. create makes the new document from the pages' choice.
class CNewMibModuleWizard : public WizardSheet {
 public:
  CNewMibModuleWizard(QWidget *parent, const kx::docview::Profile *profile, bool runAtStartup,
                      std::function<void(bool)> storeRunAtStartup,
                      std::function<bool(const SkeletonChoice &)> create, IanaVendorList &vendors);
  ~CNewMibModuleWizard() override;
  // Gives the sheet its Help button (and F1): each opens the user manual at
  // the active page's topic. Without it the wizard has no Help.
  void SetManualHelp(std::function<void(const QString &topic)> show);
  // The manual's named destination for a page of the wizard.
  static QString ManualTopic(int dialogId);
  CCreateNewSmiModuleWizStep1Dlg *step1;
  CCreateNewSmiModuleWizStep2Dlg *step2;
  CCreateNewSmiModuleWizStep3Dlg *step3;
  CCreateNewSmiModuleWizStep4Dlg *step4;
  CCreateNewSmiModuleWizStep5Dlg *step5;
  CCreateNewSmiModuleWizStep6Dlg *step6;

 private:
  void OnManualHelp();
  std::function<void(const QString &)> showManual_;
};

}  // namespace forge

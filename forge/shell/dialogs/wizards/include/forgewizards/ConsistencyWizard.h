// The SMI consistency wizard: welcome, the broken type to repair, the
// repair, and one page per repair (typing mismatch, import from another
// registered module, a new definition in the module).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forgemodel/TreeItems.h"
#include "forgewizards/ConsistencyRepairs.h"
#include "forgewizards/WizardSheet.h"

class QButtonGroup;
class QGroupBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;
class QTreeWidget;

namespace forge {

class CComponentNode;
class TreeEditor;
namespace dialogs {
class CProgressDlg;
}  // namespace dialogs
namespace forms {
class CMibFormBaseView;
class CMibFormTCView;
class CMibFormTypeAssignmentView;
}  // namespace forms

// The node information lines of a database node: label, value and whether
// the value is shown as a warning; "No information." without a node.
struct NodeInfoLine {
  std::string label;
  std::string value;
  bool warning = false;
};
std::vector<NodeInfoLine> NodeInformation(hVltNode node);

// What the pages share: the document's tree and the current broken type.
struct ConsistencyState {
  TreeEditor &editor;
  ItemId current = kNoItem;
  std::string CurrentName() const;
};

enum ConsistencyPage : int {
  kPageWelcomeTa = 221,
  kPageChooseTa = 222,
  kPageRepair = 232,
  kPageMismatch = 233,
  kPageImport = 236,
  kPageDefine = 238,
};

class CBrokenTaWizStep1Dlg : public WizardPage {
 public:
  CBrokenTaWizStep1Dlg();
  bool OnActivate() override;
};

class CBrokenTaWizStep2Dlg : public WizardPage {
 public:
  explicit CBrokenTaWizStep2Dlg(ConsistencyState &state);
  bool OnActivate() override;
  QListWidget *List() const { return list_; }

 protected:
  void OnInitDialog() override;

 private:
  void OnItemChanged();
  ConsistencyState &state_;
  QListWidget *list_;
};

class CBrokenTaWizStep3Dlg : public WizardPage {
 public:
  CBrokenTaWizStep3Dlg();
  bool OnActivate() override;
  int OnWizardNext() override;
  int OnWizardBack() override;
  QButtonGroup *Choice() const { return choice_; }

 private:
  QButtonGroup *choice_;
};

class CBrokenTaWizStep4Dlg : public WizardPage {
 public:
  explicit CBrokenTaWizStep4Dlg(ConsistencyState &state);
  bool OnActivate() override;
  int OnWizardBack() override;
  bool OnWizardFinish() override;
  QComboBox *Types() const { return types_; }

 private:
  ConsistencyState &state_;
  QComboBox *types_;
  std::vector<TypeChoice> choices_;
  std::string filledFor_;
};

class CBrokenTaWizStep5Dlg : public WizardPage {
 public:
  explicit CBrokenTaWizStep5Dlg(ConsistencyState &state);
  ~CBrokenTaWizStep5Dlg() override;
  bool OnActivate() override;
  int OnWizardBack() override;
  bool OnWizardFinish() override;
  QTreeWidget *List() const { return list_; }
  QTextEdit *Information() const { return info_; }
  QPushButton *RefreshButton() const { return refresh_; }
  void Refresh();
  // Told each time the progress window shows a new step (tests read it).
  std::function<void(dialogs::CProgressDlg &)> onProgress;

 protected:
  void OnInitDialog() override;

 private:
  class Progress;
  void LoadModules();
  void UnloadModules();
  void Search();
  void OnItemChanged();
  void ShowNode(hVltNode node);
  ConsistencyState &state_;
  QTreeWidget *list_;
  QTextEdit *info_;
  QPushButton *refresh_;
  std::vector<FoundDefinition> found_;
  std::string searchedFor_;
  int range_ = 2;
  bool loaded_ = false;
};

class CBrokenTaWizStep6Dlg : public WizardPage {
 public:
  explicit CBrokenTaWizStep6Dlg(ConsistencyState &state);
  ~CBrokenTaWizStep6Dlg() override;
  bool OnActivate() override;
  int OnWizardBack() override;
  bool OnWizardFinish() override;
  QComboBox *DefineAs() const { return defineAs_; }
  // The forms, made when the page is first shown (the textual convention's
  // only in an SMIv2 module), and the one on show.
  forms::CMibFormTypeAssignmentView *TypeForm() const { return typeForm_; }
  forms::CMibFormTCView *TcForm() const { return tcForm_; }
  forms::CMibFormBaseView *ShownForm() const;

 protected:
  void OnInitDialog() override;

 private:
  class FormHostOfPage;
  void ShowForm(int index);
  void ShowComponents();
  ConsistencyState &state_;
  std::unique_ptr<FormHostOfPage> host_;
  QComboBox *defineAs_;
  QGroupBox *group_;
  forms::CMibFormTypeAssignmentView *typeForm_ = nullptr;
  forms::CMibFormTCView *tcForm_ = nullptr;
  // The textual convention offered, the page's until Finish places it.
  std::unique_ptr<CComponentNode> newTc_;
  ItemId filledFor_ = kNoItem;
};

// The wizard on a document's tree. With start set it opens on the repair
// page with that broken type as the current one.
class CBrokenTaWizard : public WizardSheet {
 public:
  CBrokenTaWizard(QWidget *parent, TreeEditor &editor, ItemId start = kNoItem);
  ~CBrokenTaWizard() override;
  ConsistencyState state;
  CBrokenTaWizStep1Dlg *step1;
  CBrokenTaWizStep2Dlg *step2;
  CBrokenTaWizStep3Dlg *step3;
  CBrokenTaWizStep4Dlg *step4;
  CBrokenTaWizStep5Dlg *step5;
  CBrokenTaWizStep6Dlg *step6;
};

}  // namespace forge

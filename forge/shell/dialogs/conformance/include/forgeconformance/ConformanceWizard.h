// The conformance wizard that the SMIv1-to-SMIv2 conversion runs: page 1
// asks for the new module's name, page 2 for the OBJECT IDENTIFIER node
// that becomes the MODULE-IDENTITY, page 3 shows the generated OBJECT-GROUPs
// (by STATUS), NOTIFICATION-GROUP and MODULE-COMPLIANCE.
#pragma once

#include <QIcon>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forgechecks/SmiConversion.h"
#include "forgemodel/ForgeOptions.h"
#include "kxdocview/PropertySheet.h"

class QCheckBox;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace forge::conformance {

// The picture of an image number of the component tree's strip.
using TreeIcons = std::function<QIcon(int image)>;

class CConfWizPage1 : public kx::docview::PropertyPage {
 public:
  CConfWizPage1();
  bool OnSetActive() override;
  bool OnWizardFinish() override;
  void SetModuleName(const std::string &name);
  std::string ModuleName() const { return moduleName_; }
  bool DoNotCreate() const { return doNotCreate_; }
  QCheckBox *DoNotCreateBox() const { return doNotCreateBox_; }
  QLineEdit *ModuleNameEdit() const { return name_; }

 private:
  void UpdateButtons();
  void ReadFields();
  QCheckBox *doNotCreateBox_;
  QLineEdit *name_;
  std::string moduleName_;
  bool doNotCreate_ = false;
};

class CConfWizPage2 : public kx::docview::PropertyPage {
 public:
  CConfWizPage2(const CForgeDoc &source, TreeIcons icons);
  bool OnSetActive() override;
  bool OnKillActive() override;
  // The source tree's item behind the selection when the page was left.
  ItemId ChosenItem() const { return chosen_; }
  QTreeWidget *Tree() const { return tree_; }
  // The page's entry of a source item (null when not copied).
  QTreeWidgetItem *EntryOf(ItemId item) const;
  static ItemId ItemOf(const QTreeWidgetItem *entry);

 private:
  void CopyTreeItems();
  void UpdateButtons();
  const CForgeDoc &source_;
  TreeIcons icons_;
  QTreeWidget *tree_;
  ItemId chosen_ = kNoItem;
};

class CConfWizPage3 : public kx::docview::PropertyPage {
 public:
  CConfWizPage3(const CForgeDoc &source, const ForgeOptions &options, const CConfWizPage2 &page2,
                TreeIcons icons);
  bool OnSetActive() override;
  void OnCancel() override;
  QTreeWidget *Tree() const { return tree_; }

  // The five slots: current, deprecated and obsolete OBJECT-GROUPs, the
  // NOTIFICATION-GROUP and the MODULE-COMPLIANCE (null where none was made).
  std::unique_ptr<CComponentNode> objectGroups[3];
  std::unique_ptr<CComponentNode> notificationGroup;
  std::unique_ptr<CComponentNode> compliance;

  // Fills the slots and the preview under the Groups and Compliances items;
  // moduleName names the compliance's MODULE clause.
  void GenerateConformance(const std::string &moduleName);
  void SetModuleNameSource(std::function<std::string()> source) { moduleName_ = std::move(source); }

 private:
  void BuildPreview();
  void ClearSlots();
  const CForgeDoc &source_;
  const ForgeOptions options_;
  const CConfWizPage2 &page2_;
  TreeIcons icons_;
  std::function<std::string()> moduleName_;
  QTreeWidget *tree_;
  QTreeWidgetItem *groups_ = nullptr, *compliances_ = nullptr;
  bool built_ = false;
  ItemId builtFor_ = kNoItem;  // the node of step 2 the statements were made for
};

// The wizard as the conversion's conformance provider.
class ConformanceWizard : public ConformanceProvider {
 public:
  ConformanceWizard(const ForgeOptions &options, TreeIcons icons = nullptr, QWidget *parent = nullptr);
  void Run(const CForgeDoc &source, const std::string &presetModuleName, ConformanceAnswer *answer) override;
  // Called with the sheet once its pages are added, before it is shown
  // (tests drive it from here).
  std::function<void(kx::docview::PropertySheet &)> onShow;

 private:
  ForgeOptions options_;
  TreeIcons icons_;
  QWidget *parent_;
};

}  // namespace forge::conformance

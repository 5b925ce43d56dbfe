// Revision control in the component tree view: the Tools > Revisions
// commands and their enabling, the tree's colours and lock marks, the
// document's title for the revision shown, the main frame's revision box,
// and the REVISION clause dialog of the MODULE-IDENTITY form.
#pragma once

#include <memory>

#include "forgeforms/FormHost.h"
#include "forgemodel/TreeItems.h"
#include "forgerevisions/RevisionCommands.h"
#include "forgetree/RevisionControl.h"

namespace forge::shell {

class ForgeView;

// The commands of Tools > Revisions.
inline constexpr int ID_REVISION_ADD = 32854, ID_REVISION_LIST = 32855, ID_REVISION_COMPARE = 32856,
                     ID_REVISION_SWITCH = 32857, ID_REVISION_REMOVE = 32858, ID_REVISION_EXIT_COMPARE = 32859;

class ViewRevisions : public revisions::RevisionHost, public forms::FormDialogs, private TreeObserver {
 public:
  explicit ViewRevisions(ForgeView &view);
  ~ViewRevisions() override;

  RevisionControl &Control() { return control_; }
  revisions::RevisionCommands &Commands() { return commands_; }
  // The revision box's entry (its number) chosen.
  void OnRevisionBox(int number);
  // Every item's text colour for the state shown.
  void RefreshColours();
  void UpdateTitle();

  // RevisionHost
  QWidget *DialogParent() override;
  // The application's layout records.
  revisions::DialogPlacements *Placements() override;
  ForgeOptions &Options() override;
  void SaveOptions() override;
  ForgeQuestions *Questions() override;
  void ApplyPendingEdits() override;
  bool DocumentModified() const override;
  void SetDocumentModified(bool modified) override;
  void RevisionStateChanged() override;

  // FormDialogs: the revisions button of the MODULE-IDENTITY form.
  bool Has(int button) const override;
  bool SelectNodes(int, bool, const std::vector<std::string> &, int, int *,
                   std::vector<std::string> *) override {
    return false;
  }
  bool EditSyntax(const CSyntax *, bool, const std::string &, int *, std::unique_ptr<CSyntax> *,
                  std::string *) override {
    return false;
  }
  bool EditDefval(const CSyntax *, bool, std::string *, int *, int *) override { return false; }
  bool EditRevisions(bool readOnly, CModuleIdentityComponent &component) override;
  bool EditCapabilityModules(bool, CAgentCapabilitiesComponent &) override { return false; }
  bool EditComplianceModules(bool, CModuleComplianceComponent &) override { return false; }

 private:
  void RegisterCommands();
  void ApplyColour(ItemId item);
  void ItemInserted(ItemId item) override { ApplyColour(item); }
  void ItemRemoving(ItemId) override {}
  void ItemChanged(ItemId item) override { ApplyColour(item); }

  ForgeView &view_;
  RevisionControl control_;
  revisions::RevisionCommands commands_;
  ForgeOptions fallbackOptions_;
};

}  // namespace forge::shell

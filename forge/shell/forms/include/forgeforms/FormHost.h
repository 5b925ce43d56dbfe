// What a component form needs around it: the document's tree editor, the
// bars it refreshes, the tree view's selection and busy flag, the texts of
// the Additional Properties bar, and the dialogs of its "..." buttons. The
// tree view of the program implements it; tests give stand-ins.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "forgemodel/TreeItems.h"
#include "forgetree/TreeEditor.h"

namespace forge {
class CAgentCapabilitiesComponent;
class CModuleComplianceComponent;
class CModuleIdentityComponent;
class CSyntax;
}  // namespace forge

namespace forge::forms {

// Node selection modes of the list pickers.
enum SelectionMode : int {
  kSelectIndex = 1,
  kSelectAugments = 2,
  kSelectVariables = 3,
  kSelectEnterprise = 4,
  kSelectObjects = 5,
  kSelectNotifications = 6,
};

// The dialogs the forms open. A dialog that is not there answers false and
// its button is disabled.
class FormDialogs {
 public:
  virtual ~FormDialogs() = default;
  virtual bool Has(int /*button*/) const { return true; }
  // Node selection: OK fills chosen (in the dialog's order) and the IMPLIED flag.
  virtual bool SelectNodes(int mode, bool readOnly, const std::vector<std::string> &preselected,
                           int smiVersion, int *implied, std::vector<std::string> *chosen) = 0;
  // SYNTAX: OK gives the chosen type-list position (-1 none), the new
  // SYNTAX and its text.
  virtual bool EditSyntax(const CSyntax *syntax, bool readOnly, const std::string &typeName, int *position,
                          std::unique_ptr<CSyntax> *result, std::string *text) = 0;
  virtual bool EditDefval(const CSyntax *syntax, bool readOnly, std::string *text, int *type, int *empty) = 0;
  virtual bool EditRevisions(bool readOnly, CModuleIdentityComponent &component) = 0;
  virtual bool EditCapabilityModules(bool readOnly, CAgentCapabilitiesComponent &component) = 0;
  virtual bool EditComplianceModules(bool readOnly, CModuleComplianceComponent &component) = 0;
};

// The Additional Properties bar as the forms read it.
class BarTexts {
 public:
  virtual ~BarTexts() = default;
  // The mask of the shown tabs whose text the user changed.
  virtual int ModifiedTabs() const = 0;
  virtual std::string TabText(int tab) const = 0;
};

class FormHost {
 public:
  virtual ~FormHost() = default;
  virtual TreeEditor *HostEditor() = 0;
  // Sets the document's modified flag and, under revision control, its
  // modified-after-revision flag.
  virtual void MarkDocumentModified();
  virtual void RefreshPreviewBar() {}
  // Refills the Additional Properties bar from the selected component.
  virtual void RefreshDescriptionBar() {}
  virtual void RepaintTree() {}
  virtual void SelectItem(ItemId) {}
  virtual void SetBusy(bool) {}
  // The path of the document file shown (empty while it has none).
  virtual std::string DocumentPath() const { return {}; }
  virtual void SetDocumentTitle(const std::string &title);
  virtual const BarTexts *Bar() const { return nullptr; }
  virtual FormDialogs *Dialogs() { return nullptr; }
};

}  // namespace forge::forms

// The state and rules of a component form without its widgets: the values
// the form holds (name, OID, creation type and the clauses of the kind),
// the dirty, read-only and lock states, which controls are enabled and
// shown, and what Apply, Cancel, the radio buttons and the "..." buttons do
// to the component, its tree item, the name index and the document. A form
// widget reads its controls into the fields, calls the model, and writes
// the fields back.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "forgeforms/FormHost.h"
#include "forgemodel/OleDate.h"

namespace forge::forms {

// Form-view numbers.
enum FormView : int {
  kFormEmpty = 0,
  kFormArbor = 1,
  kFormOi = 2,
  kFormOtLeaf = 3,
  kFormTrap = 4,
  kFormTypeAssignment = 5,
  kFormMi = 6,
  kFormOIdentity = 7,
  kFormOg = 8,
  kFormAc = 9,
  kFormMc = 10,
  kFormNt = 11,
  kFormNg = 12,
  kFormTc = 13,
};

inline constexpr int kFormKeyApply = 13;
inline constexpr int kFormKeyDiscard = 27;

// Additional Properties tabs by index and their mask bits.
enum BarTab : int {
  kTabCommentAbove = 0,
  kTabCommentBelow = 1,
  kTabDescription = 2,
  kTabReference = 3,
  kTabContactInfo = 4,
  kTabProductRelease = 5,
  kTabDisplayHint = 6,
};
inline constexpr int TabBit(int tab) { return 1 << tab; }
// The tabs a component kind shows.
int TabMaskOfKind(int kind);

using KeywordItems = std::vector<std::pair<std::string, int>>;

struct FormFields {
  std::string name;
  std::string oidPrefix;
  std::string moduleName;
  uint32_t subId = 0;
  int creationType = 0;
  int status = -1;
  int access = -1;
  int augments = 0;  // 0 Index, 1 Augment
  std::string syntaxText;
  std::string defvalText;  // a row: its INDEX or AUGMENTS names
  std::string units;
  std::string listText;    // OBJECTS, NOTIFICATIONS, VARIABLES, SUPPORTS, MODULES
  std::string enterprise;
  std::string organization;
  std::string revisionText;
  COleDateTime date;       // the date picker's value
  COleDateTime time;       // the time picker's value
  std::string versionText; // the MIB tree root's "v1" or "v2"
  std::string fileName;
};

// Which controls are enabled and shown, and the combo lists.
struct FormControls {
  bool nameEnabled = true;
  bool nameReadOnly = false;
  bool oidEnabled = true;
  bool oidUnknown = false;
  bool moduleEnabled = false;
  bool definedEnabled = true;
  bool importedEnabled = true;
  bool statusEnabled = true;
  bool accessEnabled = true;
  bool indexComboEnabled = true;
  bool unitsEnabled = true;
  bool clausesEnabled = true;  // ORGANIZATION, the pickers and the like
  bool defvalVisible = true;   // edit 1031 and its button
  bool defvalLabelVisible = true;
  bool indexComboVisible = false;
  bool unitsVisible = false;
  std::string accessLabel = "&Access";
  KeywordItems statusItems;
  KeywordItems accessItems;
};

class FormModel {
 public:
  FormModel(FormHost &host, ItemId item, int formView);
  virtual ~FormModel();

  int GetFormView() const { return formView_; }
  ItemId Item() const { return item_; }
  CComponentNode *Component() const { return component_; }
  FormHost &Host() { return host_; }
  TreeEditor *Editor() const { return host_.HostEditor(); }
  int SmiVersion() const;

  FormFields fields;
  const FormControls &Controls() const { return controls_; }
  bool IsDirty() const { return dirty_; }
  void SetDirty(bool dirty);
  bool IsReadOnly() const { return readOnly_; }
  bool IsLocked() const { return locked_; }
  // Whether the form has Apply and Cancel.
  bool HasButtons() const { return formView_ != kFormEmpty; }
  // The form was made inside the consistency wizard's last step.
  void SetEmbedded(bool embedded) { embedded_ = embedded; }

  // Takes the tree item's component (or its copy for the revision shown).
  void PickComponent();
  // ShowComponent, LimitLockedStatus and the clean state.
  void Refresh();
  // The module form's file name read again (a Save As gave another path);
  // the other fields stay as they are, edited or not.
  void RereadDocumentPath();
  // 13 applies, 27 discards; false and nothing while clean. convertible is
  // false when a control's value could not be read.
  bool OnFormKey(int key, bool convertible = true);
  // The user clicked Defined (0) or Imported (1).
  void OnCreationTypeChanged(int type);
  // The drag and drop moved the form's own item.
  void SetComponent(ItemId item, CComponentNode *component);
  // The "Index"/"Augment" choice of a row.
  void OnIndexComboChanged(int selection);

  // "..." buttons; true when the component changed.
  bool CanOpenDialog(int button) const;
  bool OnListButton();        // OBJECTS, NOTIFICATIONS, SUPPORTS, MODULES
  bool OnSyntaxButton();
  bool OnDefvalButton();      // DEFVAL, or a row's INDEX / AUGMENTS
  bool OnEnterpriseButton();
  bool OnVariablesButton();
  bool OnRevisionButton();

  // Called when the model changed fields the widget shows, and when the
  // name edit should take the focus with its text selected.
  std::function<void()> onFieldsChanged;
  std::function<void()> onFocusName;
  // Takes what the user typed into the fields before a dialog changes the
  // component, so that values not applied yet stay in the form.
  std::function<void()> onReadControls;

  // Shared helpers, public for the table editor and the tests.
  bool ValidateName(const std::string &name, ItemId item, bool upperCase, bool check, ItemId start);
  bool RenameComponent(CComponentNode &component, const std::string &name, ItemId item);
  // Every row of the module whose INDEX or AUGMENTS names `from` names `to`.
  void RenameIndexReferences(const std::string &from, const std::string &to);
  bool CheckTableName(const std::string &name);
  int ChangeLastSubId(uint32_t arc);
  bool SaveRevisionBeforeEdit(CComponentNode &component);
  void RenameTypeReferences(int position, const CSyntaxEntry &entry);
  static void CountKindInSubtree(const ComponentTree &tree, ItemId item, int kind, int *counter, bool anyType);
  void ConfirmCreationTypeChange(ItemId item, int type);
  bool ShowsOlderRevision() const;

 protected:
  int Say(const std::string &text, const char *caption, QuestionIcon icon,
          QuestionButtons buttons = QuestionButtons::kOk);
  bool ShowComponent();
  bool ShowBase();
  bool LockForRevision(uint16_t revision);
  void EnableControls(bool enable);
  void LimitLockedStatus();
  bool ApplyChanges();
  bool ApplyBase();
  bool ApplyObjectType();
  bool ApplyType();
  bool ApplyTrap();
  bool ApplyRoot();
  bool ApplyModuleIdentity();
  bool ApplyDescribed();
  void WriteBarTexts(int mask);
  std::string BarText(int tab) const;
  int ModifiedBarTabs() const;
  std::string ListTextOf(const CComponentNode &component) const;
  void FillStatusItems();
  void Changed();

  FormHost &host_;
  ItemId item_;
  int formView_;
  CComponentNode *component_ = nullptr;
  FormControls controls_;
  bool dirty_ = false;
  bool readOnly_ = false;
  bool locked_ = false;
  bool embedded_ = false;
};

// The form-view number of a component kind's form.
int FormViewOfComponent(const CComponentNode *component);
// The caption shown beside "Component Type:".
std::string FormCaptionOfKind(int kind);
// Keyword names of STATUS and ACCESS numbers.
std::string StatusName(int status);
std::string AccessName(int access);
// A REVISION date as the MODULE-IDENTITY form shows it ("%d.%b %Y at %H:%M").
std::string RevisionDateText(const COleDateTime &date);

}  // namespace forge::forms

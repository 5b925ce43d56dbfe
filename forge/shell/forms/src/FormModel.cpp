// The rules of the component forms.
#include "forgeforms/FormModel.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <memory>

#include "forgemodel/AgentCapabilitiesComponent.h"
#include "forgemodel/BrokenMibInfo.h"
#include "forgemodel/ComponentSyntaxes.h"
#include "forgemodel/GroupComponents.h"
#include "forgemodel/Keywords.h"
#include "forgemodel/ModuleComplianceComponent.h"
#include "forgemodel/ModuleIdentityComponent.h"
#include "forgemodel/ObjectTypeComponent.h"
#include "forgemodel/TypeComponents.h"

namespace forge::forms {

namespace {

// A null component gives null, so callers may pass component_ without testing it first.
template <typename T>
T *As(CComponentNode *component) {
  return dynamic_cast<T *>(component);
}

// Separates names by a comma and a blank: "a" and "b" give "a, b", no names give the empty text.
std::string Join(const std::vector<std::string> &names) {
  std::string text;
  for (const std::string &name : names) {
    if (!text.empty()) text += ", ";
    text += name;
  }
  return text;
}

// Takes the place of a null from a getter, since a std::string cannot be built from one.
std::string StrOrEmpty(const char *text) { return text != nullptr ? text : ""; }

// Tells which forms offer a status list. LockForRevision and LimitLockedStatus both ask here, so a
// form left out is never limited to later statuses.
bool HasStatusList(int formView) {
  switch (formView) {
    case kFormOtLeaf:
    case kFormOIdentity:
    case kFormOg:
    case kFormAc:
    case kFormMc:
    case kFormNt:
    case kFormNg:
    case kFormTc:
      return true;
    default:
      return false;
  }
}

// A module reference is letters, digits and single hyphens, and does not end
// with a hyphen: a blank or a "--" (which opens a comment) in the name would
// write a module header that no compiler reads.
bool IsModuleReference(const std::string &name) {
  // "A-1" passes. "A--B" fails at the first hyphen because another follows, and "A-" fails because
  // nothing does. The empty name passes here; ApplyRoot has already refused it through
  // ValidateName.
  for (size_t i = 0; i < name.size(); ++i) {
    // isalnum is undefined for negative values, hence the unsigned char. The limit of 0x80 keeps
    // letters of the current locale outside ASCII from passing.
    const auto c = static_cast<unsigned char>(name[i]);
    if (c < 0x80 && std::isalnum(c) != 0) continue;
    if (c == '-' && i + 1 < name.size() && name[i + 1] != '-') continue;
    return false;
  }
  return true;
}

// Replaces the first "%s" by plain text search, so a percent sign inside the value is never read
// as a format.
std::string Format(const char *format, const std::string &value) {
  std::string text = format;
  const size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, value);
  return text;
}

}  // namespace

// The tree's "modified after revision" mark is set only when revision records exist; the
// document's modified flag is set whenever there is an editor.
void FormHost::MarkDocumentModified() {
  TreeEditor *editor = HostEditor();
  if (editor == nullptr) return;
  editor->Document().SetModifiedFlag(true);
  if (!editor->Tree().RevisionRecords().empty()) editor->Tree().SetModifiedAfterRevision(true);
}

void FormHost::SetDocumentTitle(const std::string &title) {
  if (TreeEditor *editor = HostEditor()) editor->Document().SetTitle(title.c_str());
}

// One bit per tab of the description bar. 3 is the two comments, and 15 adds Description (4) and
// Reference (8). An unknown kind has no tabs.
int TabMaskOfKind(int kind) {
  switch (kind) {
    case kKindRoot:
    case kKindOidNode:
    case kKindTypeAssignment:
    case kKindInvalidType:
      return 3;
    case kKindScalar:
    case kKindTable:
    case kKindRow:
    case kKindColumn:
    case kKindTrap:
    case kKindObjectIdentity:
    case kKindObjectGroup:
    case kKindModuleCompliance:
    case kKindNotificationType:
    case kKindNotificationGroup:
      return 15;
    case kKindModuleIdentity:
      // 23 is 1 + 2 + 4 + 16: both comments, Description and Contact Info, but no Reference.
      return 23;
    case kKindAgentCapabilities:
      // 47 is 15 + 32, the usual four tabs and Product Release.
      return 47;
    case kKindTextualConvention:
      // 79 is 15 + 64, the usual four tabs and Display Hint.
      return 79;
    default:
      return 0;
  }
}

// A form number outside the known range is treated like an invalid component and shows the empty
// form.
int FormViewOfComponent(const CComponentNode *component) {
  if (!IsValidComponent(component)) return kFormEmpty;
  const int view = component->GetFormView();
  return view >= kFormEmpty && view <= kFormTc ? view : kFormEmpty;
}

// The four object kinds share one caption, as do type assignments and invalid types. Kinds not
// listed, the root among them, give an empty caption.
std::string FormCaptionOfKind(int kind) {
  switch (kind) {
    case kKindOidNode: return "OBJECT IDENTIFIER";
    case kKindScalar:
    case kKindTable:
    case kKindRow:
    case kKindColumn: return "OBJECT TYPE";
    case kKindTrap: return "TRAP TYPE";
    case kKindTypeAssignment:
    case kKindInvalidType: return "TYPE ASSIGNMENT";
    case kKindModuleIdentity: return "MODULE IDENTITY";
    case kKindObjectIdentity: return "OBJECT IDENTITY";
    case kKindObjectGroup: return "OBJECT GROUP";
    case kKindAgentCapabilities: return "AGENT CAPABILITIES";
    case kKindModuleCompliance: return "MODULE COMPLIANCE";
    case kKindNotificationType: return "NOTIFICATION TYPE";
    case kKindNotificationGroup: return "NOTIFICATION GROUP";
    case kKindTextualConvention: return "TEXTUAL CONVENTION";
    default: return {};
  }
}

// The name in the syntax table wins. The fixed list, indexed by status number, serves only when
// the table has no entry, and numbers outside 0 to 4 give the empty text.
std::string StatusName(int status) {
  if (const CSyntaxEntry *entry = FindStatusEntry(status)) return entry->name;
  static const char *const kNames[] = {"mandatory", "deprecated", "obsolete", "optional", "current"};
  return status >= 0 && status <= 4 ? kNames[status] : "";
}

// Works as StatusName does, with 0 to 6 as the range of the fixed list.
std::string AccessName(int access) {
  if (const CSyntaxEntry *entry = FindAccessEntry(access)) return entry->name;
  static const char *const kNames[] = {"not-accessible", "read-only",       "read-write",           "write-only",
                                       "read-create",    "not-implemented", "accessible-for-notify"};
  return access >= 0 && access <= 6 ? kNames[access] : "";
}

// The 5th of March 2020, 09:07, reads "05.Mar 2020 at 09:07". Months count from 1, so March gives
// (3 + 11) % 12 = 2, the third name. An invalid date gives the empty text.
std::string RevisionDateText(const COleDateTime &date) {
  if (!date.IsValid()) return {};
  static const char *const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  char text[64];
  std::snprintf(text, sizeof text, "%02d.%s %04d at %02d:%02d", date.GetDay(), kMonths[(date.GetMonth() + 11) % 12],
                date.GetYear(), date.GetHour(), date.GetMinute());
  return text;
}

// Only sets starting values. The component is looked up by PickComponent and the fields are filled
// by Refresh. Date and time start at the current UTC time, and a trap starts with -1 as its
// creation type.
FormModel::FormModel(FormHost &host, ItemId item, int formView) : host_(host), item_(item), formView_(formView) {
  const COleDateTime now = COleDateTime::NowUtc();
  fields.date = now;
  fields.time = now;
  fields.creationType = formView == kFormTrap ? -1 : 0;
}

FormModel::~FormModel() = default;

int FormModel::SmiVersion() const {
  return Editor() != nullptr ? Editor()->Tree().GetSmiVersion() : kSmiNotSet;
}

// The latest state is on show when the shown revision equals the next revision number; anything
// else counts as older. PickComponent, LockForRevision and the bar's read-only rule depend on this
// distinction.
bool FormModel::ShowsOlderRevision() const {
  const TreeEditor *editor = Editor();
  return editor != nullptr && editor->Tree().GetShownRevision() != editor->Tree().GetNextRevisionNumber();
}

// Without an editor or a question handler nobody is asked, and the answer is Yes or OK. Callers
// then carry on as if the user had agreed: ConfirmCreationTypeChange, for one, changes the
// children as well.
int FormModel::Say(const std::string &text, const char *caption, QuestionIcon icon, QuestionButtons buttons) {
  TreeEditor *editor = Editor();
  ForgeQuestions *questions = editor != nullptr ? editor->Document().Questions() : nullptr;
  if (questions == nullptr) return buttons == QuestionButtons::kYesNo ? kAnswerYes : kAnswerOk;
  return questions->Ask(Question{text, caption, icon, buttons});
}

void FormModel::SetDirty(bool dirty) { dirty_ = dirty; }

void FormModel::Changed() {
  if (onFieldsChanged) onFieldsChanged();
}

// Finds the component to show. While an older revision is on show, a component with a revision
// number is replaced by its copy from that revision; if there is no copy, the current one stays.
void FormModel::PickComponent() {
  TreeEditor *editor = Editor();
  component_ = editor != nullptr ? editor->Tree().GetTreeItemComponent(item_) : nullptr;
  if (component_ != nullptr && component_->GetRevisionNumber() != 0 && ShowsOlderRevision()) {
    if (CComponentNode *copy = editor->Tree().GetComponentAtRevision(component_, false)) component_ = copy;
  }
}

// Only the root form has a file name field, so the other forms ignore the call.
void FormModel::RereadDocumentPath() {
  if (formView_ == kFormArbor) fields.fileName = host_.DocumentPath();
}

// Rereads everything from the component and drops unapplied values. LimitLockedStatus has to
// follow ShowComponent, which fills the status, the status list and the locked_ flag that it works
// on. The dirty flag is cleared before the view is told.
void FormModel::Refresh() {
  ShowComponent();
  LimitLockedStatus();
  SetDirty(false);
  Changed();
}

// --- Showing -------------------------------------------------------------

bool FormModel::ShowBase() {
  if (!IsValidComponent(component_)) return false;
  // Starts from the default controls, so no switch set for an earlier component carries over.
  controls_ = FormControls{};
  const std::string oid = StrOrEmpty(component_->GetOidString());
  const size_t dot = oid.rfind('.');
  if (dot != std::string::npos)
    fields.oidPrefix = oid.substr(0, dot + 1);
  else
    fields.oidPrefix = oid.size() >= 2 ? oid.substr(0, oid.size() - 1) : std::string();
  fields.name = component_->GetName();
  // A negative sub-id shows as 0. When the component holds an OID, its last arc replaces the
  // stored sub-id in the next line.
  fields.subId = component_->GetSubId() >= 0 ? static_cast<uint32_t>(component_->GetSubId()) : 0;
  if (!component_->GetOid().Empty()) fields.subId = component_->GetOid().LastArc();
  fields.creationType = component_->GetCreationType();
  // readOnly_ must be settled before the lock and enable steps below, because EnableControls reads
  // it.
  if (component_->IsImported()) {
    fields.moduleName = StrOrEmpty(component_->GetModuleName());
    readOnly_ = true;
  } else {
    fields.moduleName.clear();
    readOnly_ = false;
  }
  locked_ = false;
  // A false result means the component is not held by a revision lock, so its controls are opened
  // as far as readOnly_ allows. The lock's own switches would be undone by EnableControls, which
  // is why only one of the two paths runs.
  if (!LockForRevision(component_->GetRevisionNumber())) {
    EnableControls(true);
    // EnableControls always opens the module name; here it is narrowed to imported components.
    controls_.moduleEnabled = fields.creationType == kCreationImported && controls_.moduleEnabled;
  } else {
    controls_.moduleEnabled = false;
  }
  // Comes last so that it wins over whatever the steps above did to the OID field.
  if (component_->IsUnlinked()) {
    fields.oidPrefix = "Unknown";
    controls_.oidEnabled = false;
    controls_.oidUnknown = true;
  }
  return true;
}

// OBJECT-TYPE in SMIv1 uses mandatory and optional where the other forms, and SMIv2, use current.
// The list is rebuilt from nothing, so LimitLockedStatus has to run after it.
void FormModel::FillStatusItems() {
  controls_.statusItems.clear();
  const bool v1ObjectType = formView_ == kFormOtLeaf && SmiVersion() == kSmiV1;
  const std::vector<int> statuses = v1ObjectType ? std::vector<int>{kStatusMandatory, kStatusDeprecated,
                                                                    kStatusObsolete, kStatusOptional}
                                                 : std::vector<int>{kStatusCurrent, kStatusDeprecated,
                                                                    kStatusObsolete};
  for (int status : statuses) controls_.statusItems.emplace_back(StatusName(status), status);
}

// Picks the list that belongs to the component's type: objects, variables, module names, or the
// index names of an OBJECT-TYPE. A type without a list gives the empty text.
std::string FormModel::ListTextOf(const CComponentNode &component) const {
  std::vector<std::string> names;
  auto *self = const_cast<CComponentNode *>(&component);
  if (auto *group = As<CGroupComponent>(self)) {
    for (int i = 0; i < group->GetObjectCount(); ++i) names.push_back(StrOrEmpty(group->GetObject(i)));
  } else if (auto *notification = As<CNotificationTypeComponent>(self)) {
    for (int i = 0; i < notification->GetObjectCount(); ++i) names.push_back(StrOrEmpty(notification->GetObject(i)));
  } else if (auto *trap = As<CTrapComponent>(self)) {
    for (int i = 0; i < trap->GetObjectCount(); ++i) names.push_back(StrOrEmpty(trap->GetObject(i)));
  } else if (auto *ac = As<CAgentCapabilitiesComponent>(self)) {
    for (int i = 0; i < ac->GetModuleCount(); ++i) names.push_back(StrOrEmpty(ac->GetModule(i)->GetModuleName()));
  } else if (auto *mc = As<CModuleComplianceComponent>(self)) {
    for (int i = 0; i < mc->GetModuleCount(); ++i) names.push_back(StrOrEmpty(mc->GetModule(i)->GetModuleName()));
  } else if (auto *row = As<CObjectTypeComponent>(self)) {
    for (int i = 0; i < row->GetIndexCount(); ++i) names.push_back(StrOrEmpty(row->GetIndex(i)));
  }
  return Join(names);
}

bool FormModel::ShowComponent() {
  // Copies the component into fields and controls_. Root and trap forms are finished in this first
  // switch because they show no OID; all the others pass through ShowBase and then add their own
  // fields. False means the component does not suit the form.
  TreeEditor *editor = Editor();
  switch (formView_) {
    case kFormEmpty:
      return true;
    case kFormArbor: {
      if (!IsValidComponent(component_)) return false;
      controls_ = FormControls{};
      auto *root = As<CArborComponent>(component_);
      // A root without a module name leaves the field as it is.
      if (root != nullptr && root->GetModuleName() != nullptr) fields.moduleName = root->GetModuleName();
      // Anything that is not v1 reads "v2", an unset version included; without a root component
      // the text is "v1".
      fields.versionText = root != nullptr && root->GetSmiVersion() != kSmiV1 ? "v2" : "v1";
      fields.fileName = host_.DocumentPath();
      // The module can be renamed here only while the root has no revision number.
      controls_.moduleEnabled = component_->GetRevisionNumber() == 0;
      return true;
    }
    case kFormTrap: {
      auto *trap = As<CTrapComponent>(component_);
      // Both the type and the kind have to say trap before any field is touched.
      if (!IsValidComponent(component_) || trap == nullptr || component_->GetKind() != kKindTrap) return false;
      controls_ = FormControls{};
      fields.name = trap->GetName();
      fields.subId = trap->GetSubId() >= 0 ? static_cast<uint32_t>(trap->GetSubId()) : 0;
      fields.creationType = trap->GetCreationType();
      readOnly_ = trap->IsImported();
      fields.moduleName = readOnly_ ? StrOrEmpty(trap->GetModuleName()) : std::string();
      fields.enterprise = StrOrEmpty(trap->GetEnterprise());
      locked_ = false;
      // The same choice as in ShowBase: locked by a revision, or opened as far as readOnly_
      // allows.
      if (!LockForRevision(trap->GetRevisionNumber())) {
        EnableControls(true);
        controls_.moduleEnabled = fields.creationType == kCreationImported;
      } else {
        controls_.moduleEnabled = false;
      }
      fields.listText = ListTextOf(*trap);
      controls_.importedEnabled = false;
      return true;
    }
    default:
      break;
  }
  if (!ShowBase()) return false;
  if (editor == nullptr) return false;
  switch (formView_) {
    case kFormOtLeaf: {
      auto *object = As<CObjectTypeComponent>(component_);
      if (object == nullptr) return false;
      const int kind = object->GetKind();
      // An unset version counts as v2 throughout this form.
      const bool v2 = SmiVersion() != kSmiV1;
      fields.syntaxText = object->GetSyntax() != nullptr ? object->GetSyntax()->TypeName() : std::string();
      fields.access = object->GetAccess();
      fields.status = object->GetStatus();
      fields.augments = object->GetAugments() != 0 ? 1 : 0;
      fields.units = StrOrEmpty(object->GetUnits());
      controls_.accessItems.clear();
      const std::vector<int> access = v2 ? std::vector<int>{kAccessNotAccessible, kAccessForNotify, kAccessReadOnly,
                                                            kAccessReadWrite, kAccessReadCreate}
                                         : std::vector<int>{kAccessNotAccessible, kAccessReadOnly, kAccessReadWrite,
                                                            kAccessWriteOnly};
      // Tables and rows can only be not-accessible, so their list has that single entry and is
      // disabled. ApplyObjectType skips the access of these two kinds to match.
      if (kind == kKindTable || kind == kKindRow) {
        controls_.accessItems.emplace_back(AccessName(kAccessNotAccessible), kAccessNotAccessible);
        controls_.accessEnabled = false;
      } else {
        for (int a : access) controls_.accessItems.emplace_back(AccessName(a), a);
      }
      controls_.indexComboVisible = kind == kKindRow;
      if (kind == kKindTable) {
        controls_.defvalVisible = false;
        controls_.defvalLabelVisible = false;
        fields.defvalText.clear();
      } else if (kind == kKindRow) {
        controls_.defvalLabelVisible = false;
        // For a row this field shows the INDEX or AUGMENTS names instead of a DEFVAL, and
        // OnDefvalButton edits them accordingly.
        fields.defvalText = ListTextOf(*object);
        // A row's name is derived from its table when the table is applied, so neither its name
        // nor its OID is open here.
        controls_.oidEnabled = false;
        controls_.nameReadOnly = true;
        // AUGMENTS exists only in SMIv2, so in v1 there is nothing to switch between.
        if (!v2) controls_.indexComboEnabled = false;
      } else {
        fields.defvalText = StrOrEmpty(object->GetDefVal());
      }
      controls_.accessLabel = v2 ? "Max &Access" : "&Access";
      // UNITS is shown for scalars and columns of v2 only. ApplyObjectType looks at this switch
      // again before it writes the clause.
      controls_.unitsVisible = v2 && (kind == kKindScalar || kind == kKindColumn);
      FillStatusItems();
      return true;
    }
    case kFormOIdentity:
    case kFormOg:
    case kFormAc:
    case kFormMc:
    case kFormNt:
    case kFormNg: {
      auto *described = As<CDescribedComponent>(component_);
      if (described == nullptr) return false;
      FillStatusItems();
      fields.status = described->GetStatus();
      fields.listText = ListTextOf(*component_);
      return true;
    }
    case kFormTc:
    case kFormTypeAssignment: {
      const std::vector<CSyntax *> syntaxes = SyntaxesOf(component_);
      fields.syntaxText = !syntaxes.empty() && syntaxes.front() != nullptr ? syntaxes.front()->TypeName() : "";
      // A plain type assignment has no STATUS, so its status list stays empty.
      if (auto *tc = As<CTextualConventionComponent>(component_)) {
        FillStatusItems();
        fields.status = tc->GetStatus();
      }
      return true;
    }
    case kFormMi: {
      auto *mi = As<CModuleIdentityComponent>(component_);
      if (mi == nullptr) return false;
      // One time stamp fills both fields; ApplyModuleIdentity joins them again.
      fields.date = mi->GetLastUpdated();
      fields.time = mi->GetLastUpdated();
      fields.organization = StrOrEmpty(mi->GetOrganization());
      std::vector<std::string> dates;
      for (int i = 0; i < mi->GetRevisionItemCount(); ++i)
        dates.push_back(RevisionDateText(mi->GetRevisionItem(i)->GetDate()));
      fields.revisionText = Join(dates);
      return true;
    }
    default:
      return true;
  }
}

// Returns true when the component is to be treated as locked, and callers then leave out
// EnableControls. Revision 0 means no revision holds the component, so nothing is locked outside
// the root form.
bool FormModel::LockForRevision(uint16_t revision) {
  if (formView_ == kFormArbor) {
    if (revision != 0) controls_.moduleEnabled = false;
    return true;
  }
  if (revision == 0) return false;
  controls_.oidEnabled = false;
  controls_.moduleEnabled = false;
  controls_.nameEnabled = false;
  controls_.definedEnabled = false;
  controls_.importedEnabled = false;
  // This form has nothing more to lock: OID, module and name are closed, the other clauses keep
  // their state.
  if (formView_ == kFormOi) return true;
  if (formView_ == kFormTrap) {
    readOnly_ = true;
    return true;
  }
  // An older revision is for viewing only. The false result is deliberate in its effect: the
  // caller runs EnableControls, which closes every clause because readOnly_ is now set.
  if (ShowsOlderRevision()) {
    readOnly_ = true;
    return false;
  }
  // In the latest state texts remain editable, while the status is handed to LimitLockedStatus
  // through locked_.
  if (HasStatusList(formView_)) {
    locked_ = true;
    if (formView_ == kFormOtLeaf) {
      controls_.accessEnabled = false;
      controls_.indexComboEnabled = false;
    }
  }
  return true;
}

// Derives the switches from readOnly_, which must be set before the call. OnCreationTypeChanged
// calls it without showing the component again, so the special rules for tables and rows are
// repeated here.
void FormModel::EnableControls(bool enable) {
  if (readOnly_) {
    if (enable) controls_.oidEnabled = false;
    controls_.nameEnabled = false;
  } else if (enable) {
    controls_.oidEnabled = component_ == nullptr || !component_->IsUnlinked();
    controls_.nameEnabled = true;
  }
  // Opened in every case; each caller then narrows it to imported components.
  controls_.moduleEnabled = true;
  const bool clauses = !readOnly_;
  controls_.statusEnabled = clauses;
  controls_.unitsEnabled = clauses;
  controls_.clausesEnabled = clauses;
  if (formView_ == kFormOtLeaf && component_ != nullptr) {
    const int kind = component_->GetKind();
    controls_.accessEnabled = clauses && kind != kKindTable && kind != kKindRow;
    controls_.indexComboEnabled = clauses && SmiVersion() != kSmiV1;
    // A row's OID stays closed even when the rest of the form is open.
    if (kind == kKindRow) controls_.oidEnabled = false;
  } else {
    controls_.accessEnabled = clauses;
    controls_.indexComboEnabled = clauses;
  }
}

void FormModel::LimitLockedStatus() {
  if (!locked_ || !HasStatusList(formView_)) return;
  // A locked component's status can only move on to deprecated and obsolete.
  const int status = fields.status;
  // Obsolete is the last step, so the list is simply disabled.
  if (status == kStatusObsolete) {
    controls_.statusEnabled = false;
    return;
  }
  // The current status stays as first choice. Current or mandatory leads to three entries, with
  // deprecated and obsolete following; deprecated leads to two, itself and obsolete.
  controls_.statusItems.clear();
  controls_.statusItems.emplace_back(StatusName(status), status);
  if (status == kStatusCurrent || status == kStatusMandatory)
    controls_.statusItems.emplace_back(StatusName(kStatusDeprecated), kStatusDeprecated);
  controls_.statusItems.emplace_back(StatusName(kStatusObsolete), kStatusObsolete);
}

// --- Keys and the creation type ------------------------------------------

bool FormModel::OnFormKey(int key, bool convertible) {
  // A clean form has nothing to apply or discard, so the key counts as not handled.
  if (!dirty_) return false;
  // Discard works by rereading: the fields come back from the component, then the bar's texts do.
  if (key == kFormKeyDiscard) {
    Refresh();
    host_.RefreshDescriptionBar();
    return true;
  }
  if (key != kFormKeyApply) return false;
  // Here the dirty mark is dropped and nothing is written to the component.
  if (!convertible) {
    SetDirty(false);
    Changed();
    return false;
  }
  const bool applied = ApplyChanges();
  if (applied) SetDirty(false);
  // Tree and preview are redrawn after a refused apply too, because ApplyObjectType can return
  // false after it has already written some values.
  host_.RepaintTree();
  host_.RefreshPreviewBar();
  // A refused apply leaves the bar's texts as typed: reloading them from the
  // component would drop what the user has not applied yet.
  if (applied) host_.RefreshDescriptionBar();
  if (applied) {
    host_.MarkDocumentModified();
    Changed();
  } else {
    Changed();
    // A refusal usually concerns the name, so the view is asked to put the focus there.
    if (onFocusName) onFocusName();
  }
  return applied;
}

// Adds to the counter without resetting it, so callers start from 0. The preorder walk ends at the
// first item outside the subtree. With anyType false only imported components count.
void FormModel::CountKindInSubtree(const ComponentTree &tree, ItemId item, int kind, int *counter, bool anyType) {
  for (ItemId at = item; at != kNoItem && tree.IsInSubtree(at, item); at = tree.GetNextTreeItemPreorder(at, false)) {
    const CComponentNode *component = tree.GetTreeItemComponent(at);
    if (component != nullptr && component->GetKind() == kind && (anyType || component->IsImported())) ++*counter;
  }
}

void FormModel::OnCreationTypeChanged(int type) {
  TreeEditor *editor = Editor();
  if (editor == nullptr || component_ == nullptr || type == fields.creationType) return;
  ComponentTree &tree = editor->Tree();
  // An embedded form leaves the tree's MODULE-IDENTITY mark alone and only shows the stored module
  // name.
  if (embedded_) {
    fields.moduleName = StrOrEmpty(component_->GetModuleName());
  } else if (!(fields.creationType == kCreationImported && type == kCreationDefined)) {
    int count = 0;
    CountKindInSubtree(tree, item_, kKindModuleIdentity, &count, true);
    // A MODULE-IDENTITY in this subtree no longer counts as the module's own, which later allows
    // another one to be defined.
    if (count > 0) tree.SetHasOwnModuleIdentity(false);
    fields.moduleName = StrOrEmpty(component_->GetModuleName());
  } else {
    int count = 0;
    // Only imported ones are counted, as these would become definitions of this module.
    CountKindInSubtree(tree, item_, kKindModuleIdentity, &count, false);
    // A module may define one MODULE-IDENTITY. Two imported ones below are refused outright, and a
    // single one is refused if the tree already has its own. A single one in a tree without its
    // own passes and becomes it.
    if (count >= 2 || (count == 1 && tree.HasOwnModuleIdentity())) {
      Say("You can not change the type of the node(s) to DEFINED because this will result in more than one "
          "definition of MODULE-IDENTIY macro.",
          "Warning", QuestionIcon::kWarning);
      Changed();  // the radio group shows Imported again
      return;
    }
    if (count == 1) tree.SetHasOwnModuleIdentity(true);
    fields.moduleName.clear();
  }
  fields.creationType = type;
  // Set before EnableControls, which opens or closes the clauses by it. The component itself
  // receives its new creation type only on Apply.
  readOnly_ = type == kCreationImported;
  EnableControls(true);
  controls_.moduleEnabled = type == kCreationImported;
  host_.RefreshPreviewBar();
  host_.RefreshDescriptionBar();
  SetDirty(true);
  Changed();
}

// Writes the creation type to the item and, if the user agrees, to everything below it. Nothing is
// asked when the type is already right or the item has no children; answering No still changes the
// item itself.
void FormModel::ConfirmCreationTypeChange(ItemId item, int type) {
  TreeEditor *editor = Editor();
  if (editor == nullptr) return;
  ComponentTree &tree = editor->Tree();
  CComponentNode *component = tree.GetTreeItemComponent(item);
  if (component == nullptr || component->GetCreationType() == type) return;
  bool all = false;
  if (tree.HasChildren(item))
    all = Say("Item has child items. Would you like to change the creation type of all the child items?",
              "Change creation type", QuestionIcon::kWarning, QuestionButtons::kYesNo) == kAnswerYes;
  // An imported component needs a module to come from, so each one changed to imported also takes
  // the form's module name.
  auto give = [&](CComponentNode *target) {
    target->SetCreationType(type);
    if (type == kCreationImported) target->SetModuleName(fields.moduleName.c_str());
  };
  give(component);
  if (!all) return;
  for (ItemId at = tree.GetFirstChild(item); at != kNoItem && tree.IsInSubtree(at, item);
       at = tree.GetNextTreeItemPreorder(at, false))
    if (CComponentNode *below = tree.GetTreeItemComponent(at)) give(below);
}

// Rereads the sub-id alone; the other fields keep their values until Refresh.
void FormModel::SetComponent(ItemId item, CComponentNode *component) {
  item_ = item;
  component_ = component;
  if (component != nullptr && component->GetSubId() >= 0) fields.subId = static_cast<uint32_t>(component->GetSubId());
  Changed();
}

// --- Shared helpers --------------------------------------------------------

bool FormModel::ValidateName(const std::string &name, ItemId item, bool upperCase, bool check, ItemId start) {
  // Tests run from cheap to costly and stop at the first failure, which is reported to the user.
  // Only an empty name or a missing editor fails without a message.
  TreeEditor *editor = Editor();
  if (name.empty() || editor == nullptr) return false;
  const auto first = static_cast<unsigned char>(name.front());
  // Types and modules need a capital first letter, nodes a small one: "IfIndex" is refused as a
  // node name and accepted as a type name.
  if (upperCase ? std::isupper(first) == 0 : std::islower(first) == 0) {
    Say(Format("Node should start with %s letter.", upperCase ? "uppercase" : "lowercase"), "Error",
        QuestionIcon::kWarning);
    return false;
  }
  // ApplyRoot stops here, since a module name need not differ from the names in the tree.
  if (!check) return true;
  CForgeDoc &doc = editor->Document();
  std::string message;
  int severity = 0;
  if (doc.CheckItemName(name.c_str(), &message, upperCase ? 0 : 1, &severity) == 0) {
    Say(message, "Error", QuestionIcon::kWarning);
    return false;
  }
  if (doc.IsBaseSyntaxName(name.c_str()) != 0) {
    Say("Redefinition of basic syntax.", "Error", QuestionIcon::kWarning);
    return false;
  }
  ComponentTree &tree = editor->Tree();
  // kNoItem as start means a search through the whole tree.
  if (start == kNoItem) start = tree.GetRootItem();
  ItemId found = editor->FindItem(name.c_str(), start, true);
  // The item being renamed may find itself first. The search then goes on behind it, so that
  // keeping a name is allowed while a second bearer further on is still found.
  if (found != kNoItem && found == item) {
    const ItemId next = tree.GetNextTreeItemPreorder(found, false);
    found = next != kNoItem ? editor->FindItem(name.c_str(), next, true) : kNoItem;
  }
  if (found == kNoItem) return true;
  Say(Format("Node %s already in the tree.", name), "Warning", QuestionIcon::kWarning);
  return false;
}

bool FormModel::RenameComponent(CComponentNode &component, const std::string &name, ItemId item) {
  TreeEditor *editor = Editor();
  if (editor == nullptr) return false;
  if (!ValidateName(name, item, false, true, editor->Tree().GetRootItem())) return false;
  // A copy is taken now, because the index references below need the old name after the rename.
  const std::string before = component.GetName();
  // Also renames when the component has the right name but the tree shows a different text for it.
  if (name != component.GetName() || editor->Tree().GetText(item) != name) editor->Tree().RenameItem(item, name.c_str());
  // Tables are named by no INDEX or AUGMENTS clause (their rows are).
  if (component.GetKind() != kKindTable && dynamic_cast<const CObjectTypeComponent *>(&component) != nullptr)
    RenameIndexReferences(before, name);
  return true;
}

// Index lists refer to objects by name, so a renamed object has to be replaced in every row of the
// tree. Imported rows are left as they are. An empty or unchanged name needs no work.
void FormModel::RenameIndexReferences(const std::string &from, const std::string &to) {
  TreeEditor *editor = Editor();
  if (editor == nullptr || from.empty() || from == to) return;
  const ComponentTree &tree = editor->Tree();
  for (ItemId at = tree.GetFirstChild(kNoItem); at != kNoItem; at = tree.GetNextTreeItemPreorder(at, false)) {
    auto *row = dynamic_cast<CObjectTypeComponent *>(tree.GetTreeItemComponent(at));
    if (row == nullptr || row->GetKind() != kKindRow || row->IsImported()) continue;
    std::vector<std::string> names;
    bool named = false;
    for (int i = 0; i < row->GetIndexCount(); ++i) {
      const std::string name = row->GetIndex(i) != nullptr ? row->GetIndex(i) : "";
      // With the names a and b, renaming a to c collects c and b. Rows that never mention the old
      // name are skipped below, so no revision copy is made for them.
      named = named || name == from;
      names.push_back(name == from ? to : name);
    }
    if (!named) continue;
    // The list is rebuilt in its order; IMPLIED and AUGMENTS stay as they are.
    (void)SaveRevisionBeforeEdit(*row);
    // Emptied first, then filled in the collected order with the replaced name in the same place.
    row->RemoveAllIndexes();
    for (const std::string &name : names) row->InsertIndex(name.c_str(), -1);
  }
}

// "ifTable" passes, "ifTab" does not. The test is exact about capitals.
bool FormModel::CheckTableName(const std::string &name) {
  static const std::string kEnding = "Table";
  if (name.size() >= kEnding.size() && name.compare(name.size() - kEnding.size(), kEnding.size(), kEnding) == 0)
    return true;
  std::string text = Format("Table name '%s' should end with 'Table'.", name);
  // A long table name costs the end of the sentence: the message is cut to 127 characters.
  if (text.size() > 127) text.resize(127);
  Say(text, "Error", QuestionIcon::kWarning);
  return false;
}

// Files the component's present state under the number before the shown revision, so it has to be
// called before the first change. With revision 3 shown, the copy goes to 2. True also means there
// was nothing to save.
bool FormModel::SaveRevisionBeforeEdit(CComponentNode &component) {
  TreeEditor *editor = Editor();
  if (component.GetRevisionNumber() == 0 || editor == nullptr) return true;
  const uint16_t shown = editor->Tree().GetShownRevision();
  // Without this test 0 - 1 would become 65535 as an unsigned 16-bit number.
  if (shown == 0) return true;
  return component.SaveRevision(static_cast<uint16_t>(shown - 1)) != 0;
}

// Gives the item a new last arc and moves it to its place among its siblings. Returns 1 when the
// item has the arc afterwards, an unchanged one included, and 0 when the change was refused. item_
// and component_ may point to a new copy on return, so callers must fetch their own pointers
// again.
int FormModel::ChangeLastSubId(uint32_t arc) {
  TreeEditor *editor = Editor();
  if (editor == nullptr || component_ == nullptr || component_->GetOid().Empty()) return 0;
  const EngineOid &old = component_->GetOid();
  const uint32_t oldArc = old.LastArc();
  if (oldArc == arc) return 1;
  ComponentTree &tree = editor->Tree();
  std::vector<uint32_t> target(old.Arcs(), old.Arcs() + old.Count());
  target.back() = arc;
  const std::vector<uint32_t> prefix(target.begin(), target.end() - 1);
  // The parent: the item's own when its OID is the prefix, else the item
  // that holds the prefix.
  ItemId parent = tree.GetParent(item_);
  const CComponentNode *parentComponent = tree.GetTreeItemComponent(parent);
  // The lengths are compared first; std::equal would otherwise read past the shorter OID.
  auto holds = [](const CComponentNode *c, const std::vector<uint32_t> &oid) {
    return c != nullptr && c->GetOid().Count() == oid.size() &&
           std::equal(oid.begin(), oid.end(), c->GetOid().Arcs());
  };
  if (!holds(parentComponent, prefix)) {
    parent = prefix.empty() ? kNoItem : editor->FindItemByOid(prefix, kNoItem);
    parentComponent = tree.GetTreeItemComponent(parent);
    if (!holds(parentComponent, prefix)) parent = kNoItem;
  }
  // Without an item that holds the prefix there is nowhere to put the node, so the field returns
  // to the old number.
  if (parent == kNoItem) {
    fields.subId = oldArc;
    return 0;
  }
  // Ends as the last sibling with a smaller arc. Among the arcs 1, 3 and 9, a new 7 goes after 3;
  // if none is smaller, the item goes first.
  ItemId after = kInsertFirst;
  for (ItemId child = tree.GetFirstChild(parent); child != kNoItem; child = tree.GetNextSibling(child)) {
    const CComponentNode *sibling = tree.GetTreeItemComponent(child);
    if (child == item_ || sibling == nullptr || sibling->GetOid().Empty()) continue;
    // A sibling already has the wanted OID. The refusal comes before anything has been moved.
    if (holds(sibling, target)) {
      char text[48];
      std::string dotted;
      for (uint32_t a : target) {
        std::snprintf(text, sizeof text, "%s%u", dotted.empty() ? "" : ".", a);
        dotted += text;
      }
      Say(Format("Node with OID %s is already in the tree.", dotted), "Error", QuestionIcon::kWarning);
      fields.subId = oldArc;
      return 0;
    }
    if (sibling->GetOid().LastArc() < arc) after = child;
  }
  if (editor->IsRealMove(item_, parent, after)) {
    // The copy passes through the tree's normal insertion, so the name counter and the
    // MODULE-IDENTITY mark are noted here and put back after the move.
    const int counter = tree.GetDefaultNameCounter();
    const bool ownIdentity = tree.HasOwnModuleIdentity();
    host_.SetBusy(true);
    const ItemId moved = editor->CopySubtree(*editor, item_, parent, after, true);
    if (moved != kNoItem) {
      // The original goes only once the copy exists; a failed copy leaves the item where it was.
      tree.ReleaseItem(item_);
      tree.SetDefaultNameCounter(counter);
      tree.SetHasOwnModuleIdentity(ownIdentity);
      // The old item has been released, so both members must point to the copy before the OID is
      // written below.
      item_ = moved;
      component_ = tree.GetTreeItemComponent(moved);
      host_.SelectItem(moved);
    }
    host_.SetBusy(false);
  }
  EngineOid oid;
  // Starts from the OID of the component now in place and exchanges only its last arc.
  if (!oid.CopyFrom(component_->GetOid().Get())) return 0;
  oid.SetLastArc(arc);
  component_->SetOid(&oid.Get());
  fields.subId = arc;
  // The item holds its new OID; what lies below it and the siblings after
  // it are rebuilt from their parents. (The item itself is not rebuilt: the
  // rebuild reads the arc back as a signed number.)
  if (ItemId first = tree.GetFirstChild(item_); first != kNoItem) tree.RebuildSubtreeOids(first, component_);
  // Children of the root item are rebuilt with null as their parent component, the others with
  // their real parent.
  if (ItemId next = tree.GetNextSibling(item_); next != kNoItem)
    tree.RebuildSubtreeOids(next, parent == tree.GetRootItem() ? nullptr : tree.GetTreeItemComponent(parent));
  return 1;
}

// A syntax knows its type by position and also holds the name as text. The position stays the same
// when a type is renamed, so it is used to find every text that has to follow.
void FormModel::RenameTypeReferences(int position, const CSyntaxEntry &entry) {
  TreeEditor *editor = Editor();
  if (editor == nullptr) return;
  const ComponentTree &tree = editor->Tree();
  for (ItemId at = tree.GetFirstChild(kNoItem); at != kNoItem; at = tree.GetNextTreeItemPreorder(at, false)) {
    for (CSyntax *syntax : SyntaxesOf(tree.GetTreeItemComponent(at)))
      if (syntax != nullptr && syntax->GetBaseType() == position) syntax->SetTypeName(entry.name.c_str());
  }
}

// Without a bar no tab counts as modified, so an apply writes no texts.
int FormModel::ModifiedBarTabs() const {
  const BarTexts *bar = host_.Bar();
  return bar != nullptr ? bar->ModifiedTabs() : 0;
}

std::string FormModel::BarText(int tab) const {
  const BarTexts *bar = host_.Bar();
  return bar != nullptr ? bar->TabText(tab) : std::string();
}

// Writes only the tabs in the mask, so clauses the user did not touch keep their bytes. The
// callers save the older revision first; this method does not.
void FormModel::WriteBarTexts(int mask) {
  if (mask == 0 || component_ == nullptr) return;
  auto has = [mask](int tab) { return (mask & TabBit(tab)) != 0; };
  if (has(kTabCommentAbove)) component_->SetCommentAbove(BarText(kTabCommentAbove).c_str());
  if (has(kTabCommentBelow)) component_->SetCommentBelow(BarText(kTabCommentBelow).c_str());
  const std::string description = BarText(kTabDescription), reference = BarText(kTabReference);
  // Follows the same order of types as the bar uses for reading. A tab in the mask that the type
  // has no clause for is ignored.
  if (auto *object = As<CObjectTypeComponent>(component_)) {
    if (has(kTabDescription)) object->SetDescription(description.c_str());
    if (has(kTabReference)) object->SetReference(reference.c_str());
  } else if (auto *trap = As<CTrapComponent>(component_)) {
    if (has(kTabDescription)) trap->SetDescription(description.c_str());
    if (has(kTabReference)) trap->SetReference(reference.c_str());
  } else if (auto *mi = As<CModuleIdentityComponent>(component_)) {
    if (has(kTabDescription)) mi->SetDescription(description.c_str());
    if (has(kTabContactInfo)) mi->SetContactInfo(BarText(kTabContactInfo).c_str());
  } else if (auto *described = As<CDescribedComponent>(component_)) {
    if (has(kTabDescription)) described->SetDescription(description.c_str());
    if (has(kTabReference)) described->SetReference(reference.c_str());
    if (auto *ac = As<CAgentCapabilitiesComponent>(component_); ac != nullptr && has(kTabProductRelease))
      ac->SetProductRelease(BarText(kTabProductRelease).c_str());
    if (auto *tc = As<CTextualConventionComponent>(component_); tc != nullptr && has(kTabDisplayHint))
      tc->SetDisplayHint(BarText(kTabDisplayHint).c_str());
  }
}

// --- Applying ----------------------------------------------------------------

bool FormModel::ApplyChanges() {
  // Forms not named here, kFormOi among them, have only the base fields, a status or bar texts,
  // and ApplyDescribed covers these.
  switch (formView_) {
    case kFormEmpty: return true;
    case kFormArbor: return ApplyRoot();
    case kFormOtLeaf: return ApplyObjectType();
    case kFormTrap: return ApplyTrap();
    case kFormTypeAssignment:
    case kFormTc: return ApplyType();
    case kFormMi: return ApplyModuleIdentity();
    default: return ApplyDescribed();
  }
}

// Writes what all nodes with an OID share: name, module, creation type and last arc.
// ChangeLastSubId may replace component_, so a pointer cast from it before this call must be cast
// again afterwards.
bool FormModel::ApplyBase() {
  if (component_ == nullptr) return false;
  if (!RenameComponent(*component_, fields.name, item_)) return false;
  if (fields.creationType == kCreationImported) {
    if (fields.moduleName.empty()) {
      Say("Enter the MIB module name this node is imported from.", "Missing module name", QuestionIcon::kError);
      return false;
    }
    component_->SetModuleName(fields.moduleName.c_str());
  }
  // Has to come before SetCreationType: it compares the component's old type with the new one and
  // would find nothing to ask once they were equal.
  ConfirmCreationTypeChange(item_, fields.creationType);
  component_->SetCreationType(fields.creationType);
  (void)ChangeLastSubId(fields.subId);
  // A refused arc does not fail the apply; the user has been told of a duplicate and the other
  // values stand.
  return true;
}

bool FormModel::ApplyDescribed() {
  // Read before ApplyBase, which can move the item and have the host select it anew.
  const int mask = ModifiedBarTabs();
  if (!ApplyBase()) return false;
  // A plain OID node is not a described component and has no status to write.
  if (auto *described = As<CDescribedComponent>(component_)) {
    if (fields.status != described->GetStatus()) {
      // The copy is filed only when the status really changes, and before it does.
      SaveRevisionBeforeEdit(*described);
      described->SetStatus(fields.status);
    }
  }
  if (mask == 0) return true;
  // Bar texts save the older revision's copy first in every form of the family.
  SaveRevisionBeforeEdit(*component_);
  WriteBarTexts(mask);
  return true;
}

bool FormModel::ApplyObjectType() {
  const int mask = ModifiedBarTabs();
  TreeEditor *editor = Editor();
  auto *object = As<CObjectTypeComponent>(component_);
  if (object == nullptr || editor == nullptr) return false;
  // Kept so that a table whose new name lacks the ending can get its old one back.
  const std::string oldName = object->GetName();
  if (!ApplyBase()) return false;
  // ApplyBase may have moved the item, which leaves the earlier pointer on a released component.
  object = As<CObjectTypeComponent>(component_);
  ComponentTree &tree = editor->Tree();
  if (object->GetKind() != kKindTable && object->GetKind() != kKindRow) object->SetAccess(fields.access);
  bool result = true;
  if (object->GetKind() == kKindTable) {
    // ApplyBase has already renamed the table at this point, so a bad ending is undone by a second
    // rename. The remaining values are still written, and the false result reports the refusal.
    if (!CheckTableName(fields.name)) {
      fields.name = oldName;
      tree.RenameItem(item_, oldName.c_str());
      result = false;
    } else if (ItemId row = tree.GetFirstChild(item_); row != kNoItem) {
      // The table's SYNTAX names the renamed row's type: the form shows it.
      CComponentNode *rowComponent = tree.GetTreeItemComponent(row);
      const std::string rowName = rowComponent != nullptr ? rowComponent->GetName() : std::string();
      // A row renamed after its table changes the row and the table's SYNTAX:
      // under revision control their states at the last revision are kept.
      const std::string &tableName = object->GetName();
      // "ifTable" loses its last five characters and gives "ifEntry" for the row. A name shorter
      // than five characters is used whole.
      const std::string rowAfterTable =
          (tableName.size() >= 5 ? tableName.substr(0, tableName.size() - 5) : tableName) + "Entry";
      if (rowComponent != nullptr && rowComponent->GetKind() == kKindRow && rowName != rowAfterTable) {
        SaveRevisionBeforeEdit(*rowComponent);
        SaveRevisionBeforeEdit(*object);
      }
      if (editor->NameRowAfterTable(row) && object->GetSyntax() != nullptr)
        fields.syntaxText = object->GetSyntax()->TypeName();
      // The row's new name must also reach the INDEX and AUGMENTS clauses that name it. If it did
      // not change, the call does nothing.
      if (rowComponent != nullptr) RenameIndexReferences(rowName, rowComponent->GetName());
      // Asked before the table's own status is written further down, since the comparison needs
      // the old value.
      if (fields.status != object->GetStatus() &&
          Say("You have changed the STATUS of the Table object. Would you like to change the STATUS of the Row "
              "object and all the Columnar objects too?",
              "Status change", QuestionIcon::kQuestion, QuestionButtons::kYesNo) == kAnswerYes) {
        auto *rowObject = As<CObjectTypeComponent>(tree.GetTreeItemComponent(row));
        const uint16_t shown = tree.GetShownRevision();
        // The table's revision number decides whether the child's state is saved first; the new
        // status follows.
        auto give = [&](CObjectTypeComponent *child) {
          if (object->GetRevisionNumber() != 0 && shown > 0) child->SaveRevision(static_cast<uint16_t>(shown - 1));
          child->SetStatus(fields.status);
        };
        // Only a real row and its columns take the status; other items below the table are passed
        // over.
        if (rowObject != nullptr && rowObject->GetKind() == kKindRow) {
          give(rowObject);
          for (ItemId column = tree.GetFirstChild(row); column != kNoItem; column = tree.GetNextSibling(column))
            if (auto *c = As<CObjectTypeComponent>(tree.GetTreeItemComponent(column));
                c != nullptr && c->GetKind() == kKindColumn)
              give(c);
        }
      }
    }
  }
  // Reached by all kinds. For a table this happens whatever the answer about its row was.
  if (fields.status != object->GetStatus()) {
    SaveRevisionBeforeEdit(*object);
    object->SetStatus(fields.status);
  }
  if (object->GetKind() == kKindRow) {
    // Switching Index and Augment empties the INDEX list on Apply only.
    if ((object->GetAugments() != 0) != (fields.augments != 0)) object->RemoveAllIndexes();
    object->SetAugments(fields.augments);
  }
  // A UNITS text is written only while its field is visible, so tables, rows and v1 objects never
  // receive one from the form.
  if (object->IsUnitsDifferent(fields.units.c_str()) != 0 && controls_.unitsVisible) {
    SaveRevisionBeforeEdit(*object);
    object->SetUnits(fields.units.c_str());
  }
  if (mask != 0) {
    SaveRevisionBeforeEdit(*object);
    WriteBarTexts(mask);
  }
  return result;
}

bool FormModel::ApplyType() {
  const int mask = ModifiedBarTabs();
  TreeEditor *editor = Editor();
  if (component_ == nullptr || editor == nullptr) return false;
  ComponentTree &tree = editor->Tree();
  const std::string oldName = component_->GetName();
  // The name search starts at the folder of textual conventions if the tree has one, otherwise at
  // the root.
  const ItemId start = tree.GetTcFolder() != kNoItem ? tree.GetTcFolder() : tree.GetRootItem();
  if (!ValidateName(fields.name, item_, true, true, start)) return false;
  // The type's entry is still listed under the old name, so it has to be found before the rename.
  // A type without an entry cannot be applied.
  const int position = tree.FindBaseTypeIndex(oldName);
  if (position < 0) return false;
  tree.SetTypeEntryName(position, fields.name);
  const CSyntaxEntry *entry = tree.GetBaseType(position);
  if (CBrokenMibInfo *broken = editor->Document().BrokenInfo();
      broken != nullptr && ((formView_ == kFormTc && embedded_) || component_->GetKind() == kKindInvalidType))
    broken->RenameType(oldName.c_str(), fields.name.c_str());
  // Runs after the entry has its new name, because the syntaxes take their text from it.
  RenameTypeReferences(position, *entry);
  if (fields.name != oldName) tree.RenameItem(item_, fields.name.c_str());
  component_->SetCreationType(fields.creationType);
  if (fields.creationType == kCreationImported) component_->SetModuleName(fields.moduleName.c_str());
  if (auto *tc = As<CTextualConventionComponent>(component_); tc != nullptr && fields.status != tc->GetStatus()) {
    SaveRevisionBeforeEdit(*tc);
    tc->SetStatus(fields.status);
  }
  if (mask != 0) {
    SaveRevisionBeforeEdit(*component_);
    // A type assignment has only the two comments, so mask & 3 drops every other tab.
    WriteBarTexts(formView_ == kFormTc ? mask : mask & 3);
  }
  return true;
}

bool FormModel::ApplyTrap() {
  const int mask = ModifiedBarTabs();
  TreeEditor *editor = Editor();
  if (component_ == nullptr || editor == nullptr) return false;
  // An imported trap outside revision control cannot be applied. A trap held by a revision is
  // read-only too but goes on, because its bar texts may still be written.
  if (readOnly_ && component_->GetRevisionNumber() == 0) return false;
  ComponentTree &tree = editor->Tree();
  const std::string oldName = component_->GetName();
  const ItemId start = tree.GetTrapFolder() != kNoItem ? tree.GetTrapFolder() : tree.GetRootItem();
  // A locked trap skips name, number and creation type, leaving only the texts at the end.
  const bool locked = component_->GetRevisionNumber() != 0;
  if (!locked) {
    if (!ValidateName(fields.name, item_, false, true, start)) {
      // The field shows the old name again after a refusal.
      fields.name = oldName;
      return false;
    }
    if (fields.name != oldName) tree.RenameItem(item_, fields.name.c_str());
    if (fields.subId != static_cast<uint32_t>(component_->GetSubId())) {
      // The place among the traps: after the last one with a smaller number.
      const ItemId folder = tree.GetParent(item_);
      ItemId after = kInsertFirst;
      const std::string enterprise = fields.enterprise;
      for (ItemId at = tree.GetFirstChild(folder); at != kNoItem; at = tree.GetNextSibling(at)) {
        auto *other = As<CTrapComponent>(tree.GetTreeItemComponent(at));
        if (other == nullptr || at == item_) continue;
        const auto number = static_cast<uint32_t>(other->GetSubId());
        // The same number under the same enterprise brings a warning only; the number is still
        // taken.
        if (number == fields.subId && StrOrEmpty(other->GetEnterprise()) == enterprise) {
          char text[80];
          std::snprintf(text, sizeof text, "Trap with number %u is already in the tree.", fields.subId);
          Say(text, "Warning", QuestionIcon::kWarning);
        }
        // Among traps numbered 1, 4 and 9, a new 6 goes after 4.
        if (number < fields.subId) after = at;
      }
      if (editor->IsRealMove(item_, folder, after)) {
        // The move works as in ChangeLastSubId: copy, release the original, restore the name
        // counter, then point item_ and component_ to the copy.
        const int counter = tree.GetDefaultNameCounter();
        host_.SetBusy(true);
        const ItemId moved = editor->CopySubtree(*editor, item_, folder, after, true);
        if (moved != kNoItem) {
          tree.ReleaseItem(item_);
          tree.SetDefaultNameCounter(counter);
          item_ = moved;
          component_ = tree.GetTreeItemComponent(moved);
          host_.SelectItem(moved);
        }
        host_.SetBusy(false);
      }
      // Written after the move so that the number lands on the component that remains in the tree.
      component_->SetSubId(static_cast<int>(fields.subId));
    }
    component_->SetCreationType(fields.creationType);
  }
  if (mask != 0) {
    SaveRevisionBeforeEdit(*component_);
    WriteBarTexts(mask);
  }
  return true;
}

bool FormModel::ApplyRoot() {
  const int mask = ModifiedBarTabs();
  if (component_ == nullptr) return false;
  // The third argument asks for a capital first letter, the fourth leaves out the search for the
  // name in the tree.
  bool valid = ValidateName(fields.moduleName, item_, true, false, kNoItem);
  // Tested only if the first check passed, so the user sees one message at most.
  if (valid && !IsModuleReference(fields.moduleName)) {
    Say(Format(
            "The module name \"%s\" may hold only letters, digits and single hyphens, and may not end with a "
            "hyphen.",
            fields.moduleName),
        "Error", QuestionIcon::kWarning);
    valid = false;
  }
  if (!valid) {
    // The field goes back to the name the component still has.
    fields.moduleName = StrOrEmpty(component_->GetModuleName());
    return false;
  }
  // The module's name and comments at the last revision stay in its copy.
  if ((mask & 3) != 0 || fields.moduleName != StrOrEmpty(component_->GetModuleName()))
    SaveRevisionBeforeEdit(*component_);
  component_->SetModuleName(fields.moduleName.c_str());
  // The root has only the two comment tabs, hence the 3.
  WriteBarTexts(mask & 3);
  host_.SetDocumentTitle(fields.moduleName);
  return true;
}

bool FormModel::ApplyModuleIdentity() {
  const int mask = ModifiedBarTabs();
  auto *mi = As<CModuleIdentityComponent>(component_);
  if (mi == nullptr) return false;
  // The older revision keeps the values it had: its copy is saved first.
  SaveRevisionBeforeEdit(*mi);
  if (!ApplyBase()) return false;
  // Cast again because ApplyBase may have put a moved copy in component_.
  mi = As<CModuleIdentityComponent>(component_);
  COleDateTime updated;
  // Takes the day from one field and the time from the other: 2021-03-05 and 14:30:00 become one
  // stamp. If either is invalid, the whole stamp is marked invalid.
  if (fields.date.IsValid() && fields.time.IsValid())
    updated.SetDateTime(fields.date.GetYear(), fields.date.GetMonth(), fields.date.GetDay(), fields.time.GetHour(),
                        fields.time.GetMinute(), fields.time.GetSecond());
  else
    updated.SetStatus(COleDateTime::kInvalid);
  mi->SetLastUpdated(updated);
  mi->SetOrganization(fields.organization.c_str());
  // No further save is needed here, since the older state was filed at the start.
  WriteBarTexts(mask);
  return true;
}

// --- The "..." buttons ---------------------------------------------------------

bool FormModel::CanOpenDialog(int button) const {
  // The cast is there because Dialogs() is not const; nothing is changed through it.
  FormDialogs *dialogs = const_cast<FormHost &>(host_).Dialogs();
  return dialogs != nullptr && dialogs->Has(button) && component_ != nullptr;
}

bool FormModel::OnListButton() {
  // Called first in all the button handlers, so values still only in the controls can reach the
  // fields before Changed() has the view show them again.
  if (onReadControls) onReadControls();
  FormDialogs *dialogs = host_.Dialogs();
  if (dialogs == nullptr || component_ == nullptr) return false;
  // A list held by a revision can be viewed but not edited, which is why no older state is saved
  // in this handler.
  const bool locked = component_->GetRevisionNumber() != 0;
  const bool readOnly = readOnly_ || locked;
  bool changed = false;
  if (auto *ac = As<CAgentCapabilitiesComponent>(component_)) {
    // The module dialogs receive the component itself, and their result counts only if editing was
    // allowed.
    changed = dialogs->EditCapabilityModules(readOnly, *ac) && !readOnly;
  } else if (auto *mc = As<CModuleComplianceComponent>(component_)) {
    changed = dialogs->EditComplianceModules(readOnly, *mc) && !readOnly;
  } else {
    auto *owner = dynamic_cast<CNameListOwner *>(component_);
    if (owner == nullptr) return false;
    std::vector<std::string> current, chosen;
    for (int i = 0; i < owner->GetObjectCount(); ++i) current.push_back(StrOrEmpty(owner->GetObject(i)));
    // The notification group form selects notifications; the other forms that come here select
    // objects.
    const int mode = formView_ == kFormNg ? kSelectNotifications : kSelectObjects;
    int implied = 0;
    if (!dialogs->SelectNodes(mode, readOnly, current, SmiVersion(), &implied, &chosen) || readOnly) return false;
    // The old list is removed only after the dialog was accepted, and the chosen names replace it
    // as a whole.
    owner->RemoveAllObjects();
    for (const std::string &name : chosen) owner->AddObject(name.c_str());
    changed = true;
  }
  if (!changed) return false;
  // Only the list text is rewritten: values typed but not applied stay.
  fields.listText = ListTextOf(*component_);
  host_.MarkDocumentModified();
  host_.RefreshPreviewBar();
  Changed();
  return true;
}

bool FormModel::OnSyntaxButton() {
  if (onReadControls) onReadControls();
  FormDialogs *dialogs = host_.Dialogs();
  TreeEditor *editor = Editor();
  if (dialogs == nullptr || editor == nullptr || component_ == nullptr) return false;
  // An OBJECT-TYPE of any kind hands the dialog its own SYNTAX: a table's
  // "SEQUENCE OF" and a row's SEQUENCE type name no type of the list, so the
  // dialog shows them and builds nothing, where without a SYNTAX it would
  // offer the first type and turn the table into an INTEGER on OK.
  CSyntax *old = nullptr;
  if (auto *object = As<CObjectTypeComponent>(component_)) {
    old = object->GetSyntax();
  } else {
    std::vector<CSyntax *> syntaxes = SyntaxesOf(component_);
    old = syntaxes.empty() ? nullptr : syntaxes.front();
  }
  // A position of -1 or a null result means the dialog built no syntax, and the component is then
  // left untouched.
  int position = -1;
  std::unique_ptr<CSyntax> result;
  std::string text;
  // Only type forms pass a name; an OBJECT-TYPE's syntax belongs to no named type.
  const std::string typeName = formView_ == kFormOtLeaf ? std::string() : fields.name;
  if (!dialogs->EditSyntax(old, readOnly_, typeName, &position, &result, &text) || readOnly_ || position < 0 ||
      !result)
    return false;
  fields.syntaxText = text;
  // Compares and saves while the component still has its old syntax.
  if (component_->GetRevisionNumber() != 0 && SyntaxDiffers(old, result.get())) {
    SaveRevisionBeforeEdit(*component_);
    host_.RepaintTree();
  }
  const CForgeDoc &doc = editor->Document();
  // Worked out before SetSyntax takes the new syntax over, because old may not outlive that call.
  const bool baseChanged = old == nullptr || doc.BaseTypeOf(old) != doc.BaseTypeOf(result.get()) ||
                           old->GetKind() != result->GetKind();
  // Read now, as result is empty after the std::move below.
  const int newBase = result->GetBaseType();
  if (auto *object = As<CObjectTypeComponent>(component_)) {
    object->SetSyntax(std::move(result));
    // A default value belongs to the type it was written for, so a change of base type or syntax
    // kind removes it.
    if (baseChanged) object->SetDefVal("", kDefValNone, 0);
  } else if (auto *tc = As<CTextualConventionComponent>(component_)) {
    tc->SetSyntax(std::move(result));
  } else if (auto *ta = As<CTypeAssignmentComponent>(component_)) {
    ta->SetSyntax(std::move(result));
  }
  if (formView_ == kFormTc || formView_ == kFormTypeAssignment) {
    // The type's entry now refines the new SYNTAX's base type. The entry has
    // the type's applied name; a new one typed in the form comes with Apply.
    ComponentTree &tree = editor->Tree();
    const int entry = tree.FindBaseTypeIndex(component_->GetName());
    if (entry >= 0) tree.SetTypeEntryNumber(entry, newBase);
  }
  if (auto *object = As<CObjectTypeComponent>(component_)) fields.defvalText = StrOrEmpty(object->GetDefVal());
  host_.MarkDocumentModified();
  host_.RefreshPreviewBar();
  Changed();
  return true;
}

// Serves two clauses: the index list of a row, and the DEFVAL of scalars and columns. A table has
// neither.
bool FormModel::OnDefvalButton() {
  if (onReadControls) onReadControls();
  FormDialogs *dialogs = host_.Dialogs();
  auto *object = As<CObjectTypeComponent>(component_);
  if (dialogs == nullptr || object == nullptr) return false;
  const int kind = object->GetKind();
  if (kind == kKindTable) return false;
  if (kind == kKindRow) {
    std::vector<std::string> current, chosen;
    for (int i = 0; i < object->GetIndexCount(); ++i) current.push_back(StrOrEmpty(object->GetIndex(i)));
    int implied = object->GetImplied();
    const bool readOnly = readOnly_ || object->GetRevisionNumber() != 0;
    // Follows the choice in the form, which may not have been applied yet.
    const int mode = fields.augments != 0 ? kSelectAugments : kSelectIndex;
    if (!dialogs->SelectNodes(mode, readOnly, current, SmiVersion(), &implied, &chosen) || readOnly) return false;
    object->RemoveAllIndexes();
    for (const std::string &name : chosen) object->InsertIndex(name.c_str(), -1);
    object->SetImplied(implied);
    // The choice is stored together with the new list. Without it, the next ApplyObjectType would
    // see a switch between Index and Augment and empty the list just chosen.
    object->SetAugments(fields.augments);
    fields.defvalText = ListTextOf(*object);
  } else {
    std::string text = StrOrEmpty(object->GetDefVal());
    int type = object->GetDefValType(), empty = object->GetDefValEmpty();
    if (!dialogs->EditDefval(object->GetSyntax(), readOnly_, &text, &type, &empty) || readOnly_) return false;
    fields.defvalText = text;
    // The older state is kept only if the text, type or empty mark really differs, and before the
    // new value goes in.
    if (object->GetRevisionNumber() != 0 && object->IsDefValDifferent(text.c_str(), type, empty) != 0) {
      SaveRevisionBeforeEdit(*object);
      host_.RepaintTree();
    }
    object->SetDefVal(text.c_str(), type, empty);
  }
  host_.MarkDocumentModified();
  host_.RefreshPreviewBar();
  Changed();
  return true;
}

void FormModel::OnIndexComboChanged(int selection) {
  // Choosing the same entry again must not clear the list or make the form dirty.
  if (selection == fields.augments) return;
  // The list empties when the choice is applied; Cancel brings it back.
  fields.augments = selection;
  fields.defvalText.clear();
  SetDirty(true);
  Changed();
}

bool FormModel::OnEnterpriseButton() {
  if (onReadControls) onReadControls();
  FormDialogs *dialogs = host_.Dialogs();
  auto *trap = As<CTrapComponent>(component_);
  if (dialogs == nullptr || trap == nullptr) return false;
  std::vector<std::string> current, chosen;
  // A trap without an enterprise opens the dialog with nothing selected.
  if (trap->GetEnterprise() != nullptr) current.push_back(trap->GetEnterprise());
  int implied = 0;
  // A trap needs one enterprise, so an empty choice is treated like a cancel.
  if (!dialogs->SelectNodes(kSelectEnterprise, readOnly_, current, SmiVersion(), &implied, &chosen) || readOnly_ ||
      chosen.empty())
    return false;
  // Only the first chosen name is used. The field is then read back from the component.
  trap->SetEnterprise(chosen.front().c_str());
  fields.enterprise = StrOrEmpty(trap->GetEnterprise());
  host_.MarkDocumentModified();
  host_.RefreshPreviewBar();
  Changed();
  return true;
}

bool FormModel::OnVariablesButton() {
  if (onReadControls) onReadControls();
  FormDialogs *dialogs = host_.Dialogs();
  auto *trap = As<CTrapComponent>(component_);
  if (dialogs == nullptr || trap == nullptr) return false;
  std::vector<std::string> current, chosen;
  for (int i = 0; i < trap->GetObjectCount(); ++i) current.push_back(StrOrEmpty(trap->GetObject(i)));
  int implied = 0;
  // Accepting with no variables chosen is valid here and empties the list. A trap held by a
  // revision is read-only, so no older state has to be saved.
  if (!dialogs->SelectNodes(kSelectVariables, readOnly_, current, SmiVersion(), &implied, &chosen) || readOnly_)
    return false;
  trap->RemoveAllObjects();
  for (const std::string &name : chosen) trap->AddObject(name.c_str());
  fields.listText = ListTextOf(*trap);
  host_.MarkDocumentModified();
  host_.RefreshPreviewBar();
  Changed();
  return true;
}

bool FormModel::OnRevisionButton() {
  if (onReadControls) onReadControls();
  FormDialogs *dialogs = host_.Dialogs();
  auto *mi = As<CModuleIdentityComponent>(component_);
  if (dialogs == nullptr || mi == nullptr) return false;
  // The dialog edits the clauses in place: under revision control the state
  // at the last revision is taken first and kept once they changed.
  std::unique_ptr<CComponentNode> before;
  // The copy is made only where it may be needed: for an editable component with a revision
  // number. It is dropped when the dialog is cancelled.
  if (!readOnly_ && mi->GetRevisionNumber() != 0) before = mi->CopyToNew();
  if (!dialogs->EditRevisions(readOnly_, *mi) || readOnly_) return false;
  if (before != nullptr && Editor() != nullptr) {
    const uint16_t shown = Editor()->Tree().GetShownRevision();
    // With revision 3 shown, the copy is filed under 2, but only if nothing is there yet: an
    // earlier edit may already have saved the true state of that revision. The test for 0 keeps
    // the number from wrapping around.
    if (shown > 0 && mi->GetRevision(static_cast<uint16_t>(shown - 1)) == nullptr)
      (void)mi->FileRevision(static_cast<uint16_t>(shown - 1), std::move(before));
  }
  // The text is built again from the edited clauses in the same form as ShowComponent gives it.
  std::vector<std::string> dates;
  for (int i = 0; i < mi->GetRevisionItemCount(); ++i) dates.push_back(RevisionDateText(mi->GetRevisionItem(i)->GetDate()));
  fields.revisionText = Join(dates);
  host_.MarkDocumentModified();
  host_.RefreshPreviewBar();
  Changed();
  return true;
}

}  // namespace forge::forms

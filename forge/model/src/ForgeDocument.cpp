// The document's module-wide state, command enabling, type resolution,
// progress, title and the repair of syntaxes after loading.
#include "forgemodel/ForgeDocument.h"

#include <vector>

#include "forgemodel/AgentCapabilitiesComponent.h"
#include "forgemodel/ComponentFactory.h"
#include "forgemodel/ComponentSyntaxes.h"
#include "forgemodel/ModuleComplianceComponent.h"
#include "forgemodel/ObjectTypeComponent.h"
#include "forgemodel/TypeComponents.h"

namespace forge {

namespace {

// The SYNTAX of a TEXTUAL-CONVENTION or type assignment; null for others.
CSyntax *DefinedSyntaxOf(const CComponentNode *component) {
  // The component is dereferenced unchecked, so callers test for null first.
  int kind = component->GetKind();
  if (kind == kKindTextualConvention) return ComponentAs<CTextualConventionComponent>(component)->GetSyntax();
  if (kind == kKindTypeAssignment) return ComponentAs<CTypeAssignmentComponent>(component)->GetSyntax();
  return nullptr;
}

// Every SYNTAX that the repair after loading visits, in tree order.
std::vector<CSyntax *> SyntaxesToRepair(const ComponentTree &tree) {
  // The pointers do not own the syntaxes, so the tree must keep its components while the result is
  // in use.
  std::vector<CSyntax *> syntaxes;
  for (ItemId item = tree.GetFirstChild(kNoItem); item != kNoItem;
       item = tree.GetNextTreeItemPreorder(item, false)) {
    std::vector<CSyntax *> own = SyntaxesOf(tree.GetTreeItemComponent(item));
    syntaxes.insert(syntaxes.end(), own.begin(), own.end());
  }
  return syntaxes;
}

}  // namespace

CForgeDoc::CForgeDoc(ForgeQuestions *questions, ForgeProgress *progress)
    : questions_(questions), progress_(progress), tree_(std::make_unique<ComponentTree>(*this)) {
  // Paired with RemoveObserver in the destructor, so the tree never notifies a document that is
  // being torn down.
  tree_->AddObserver(this);
}

CForgeDoc::~CForgeDoc() {
  CloseProgress();
  tree_->RemoveObserver(this);
}

void CForgeDoc::SetUnlinkedCount(int32_t count) {
  // The record is created by the first nonzero count. Once it exists, a zero is written into it
  // too and the record stays.
  if (!broken_ && count == 0) return;
  if (!broken_) broken_ = std::make_unique<CBrokenMibInfo>();
  broken_->SetUnlinkedCount(count);
}

void CForgeDoc::SetSmiVersion(int version) {
  tree_->SetSmiVersion(version, true);
}

bool CForgeDoc::IsCommandEnabled(int command) const {
  bool broken = broken_ && broken_->HasBrokenItems();
  switch (command) {
    case kCommandExport:
    case kCommandExportPreview:
    case kCommandExportHtml:
    case kCommandCheck:
      return !broken;
    case kCommandSmiConversion:
      return !broken && (smiVersion_ == kSmiV1 || smiVersion_ == kSmiV2);
    // Commands not named above stay enabled even while the module has broken items.
    default:
      return true;
  }
}

std::string CForgeDoc::CommandText(int command) const {
  if (command != kCommandSmiConversion) return "";
  if (smiVersion_ == kSmiV1) return "S&MI Conversion...\tCtrl+K";
  if (smiVersion_ == kSmiV2) return "S&MI Conversion\tCtrl+K";
  return "&SMI Conversion\tCtrl+K";
}

void CForgeDoc::SetTitle(const char *text) {
  const CArborComponent *root = tree_->GetRootComponent();
  // A leading \x01 forces the rest of the text as title: \x01 followed by Draft gives Draft.
  // Without it the root's module name wins, and the passed text counts only while there is no
  // root.
  if (text != nullptr && text[0] == '\x01')
    title_ = text + 1;
  else if (root != nullptr)
    title_ = root->GetModuleName() != nullptr ? root->GetModuleName() : "";
  else
    title_ = text != nullptr ? text : "";
}

// Entries below the base count hold a type number; later entries hold the list position of the
// type they refine. With a base count of 10, position 12 holding 11 and entry 11 holding 3, the
// walk goes 12, 11, 3 and returns the number stored in entry 3.
int CForgeDoc::BaseTypeOfPosition(int position) const {
  const TypeList &list = GetTypeList();
  int base = BaseTypeCount(smiVersion_);
  // A chain longer than the list has a loop: no base type.
  for (size_t steps = 0; steps <= list.size(); ++steps) {
    if (position < 0 || position >= static_cast<int>(list.size())) return -1;
    if (position < base) return list[static_cast<size_t>(position)].number;
    position = list[static_cast<size_t>(position)].number;
  }
  return -1;
}

// Unlike BaseTypeOf, this does not follow refinements: a syntax that names a defined type gives
// -1.
int CForgeDoc::DirectBaseTypeOf(const CSyntax *syntax) const {
  if (syntax == nullptr) return -1;
  int position = syntax->GetBaseType();
  if (position < 0 || position >= BaseTypeCount(smiVersion_) ||
      position >= static_cast<int>(GetTypeList().size()))
    return -1;
  return GetTypeList()[static_cast<size_t>(position)].number;
}

int CForgeDoc::BaseTypeOf(const CSyntax *syntax) const {
  return syntax == nullptr ? -1 : BaseTypeOfPosition(syntax->GetBaseType());
}

ItemId CForgeDoc::DefinitionSearchStart() const {
  return tree_->GetTcFolder() != kNoItem ? tree_->GetTcFolder() : tree_->GetTaFolder();
}

const CSyntax *CForgeDoc::FindDefiningSyntaxInTreeOrder(const CSyntax *syntax) const {
  // Base types and unresolved syntaxes (position -1) both lie below the base count, so neither has
  // a definition to look for.
  if (syntax == nullptr || syntax->GetBaseType() < BaseTypeCount(smiVersion_) ||
      syntax->GetTypeName() == nullptr)
    return nullptr;
  for (ItemId item = DefinitionSearchStart(); item != kNoItem;
       item = tree_->GetNextTreeItemPreorder(item, false)) {
    const CComponentNode *component = tree_->GetTreeItemComponent(item);
    if (component == nullptr || component->GetName() != syntax->TypeName()) continue;
    // A component of the same name that is no type definition, or has no syntax, does not end the
    // search.
    if (const CSyntax *defining = DefinedSyntaxOf(component)) return defining;
  }
  return nullptr;
}

void CForgeDoc::BuildDefinitionIndex() const {
  // The index holds plain pointers into the tree. FindDefiningSyntax dereferences them, so
  // definitionsValid_ has to be false before the next lookup once an indexed component is deleted.
  definitions_.clear();
  for (ItemId item = DefinitionSearchStart(); item != kNoItem;
       item = tree_->GetNextTreeItemPreorder(item, false)) {
    const CComponentNode *component = tree_->GetTreeItemComponent(item);
    // The first definition of a name in tree order wins.
    if (component != nullptr && DefinedSyntaxOf(component) != nullptr)
      definitions_.emplace(component->GetName(), component);
  }
  definitionsValid_ = true;
}

const CSyntax *CForgeDoc::FindDefiningSyntax(const CSyntax *syntax) const {
  if (syntax == nullptr || syntax->GetBaseType() < BaseTypeCount(smiVersion_) ||
      syntax->GetTypeName() == nullptr)
    return nullptr;
  if (!definitionsValid_) BuildDefinitionIndex();
  auto found = definitions_.find(syntax->TypeName());
  if (found == definitions_.end()) return nullptr;
  // A component renamed behind the tree's back is searched the slow way.
  if (found->second->GetName() != syntax->TypeName()) {
    // The next lookup rebuilds the index; this one is answered by walking the tree.
    definitionsValid_ = false;
    return FindDefiningSyntaxInTreeOrder(syntax);
  }
  return DefinedSyntaxOf(found->second);
}

int CForgeDoc::ShowProgress(int range) {
  if (progress_ == nullptr) return 0;
  if (!progressShown_) {
    if (!progress_->Show(range)) return 0;
    progressShown_ = true;
  } else {
    // Already shown: the new range is passed on and the position restarts at 0, but the result of
    // Show is not checked.
    progress_->Show(range);
  }
  progressPosition_ = 0;
  return 1;
}

int CForgeDoc::UpdateProgress(const char *text, int position) {
  if (progress_ == nullptr || !progressShown_) return 0;
  // A position of -1 stands for progressPosition_. An explicit position is passed on without being
  // stored.
  progress_->Update(text, position == -1 ? progressPosition_ : position);
  return 1;
}

void CForgeDoc::CloseProgress() {
  if (progress_ != nullptr && progressShown_) progress_->Close();
  // Clearing the flag makes a second call harmless, which matters because the destructor calls
  // this as well.
  progressShown_ = false;
}

void CForgeDoc::Ask(const std::string &text, QuestionButtons buttons, int *answer) const {
  // Without a question handler the answer is yes or OK, so RepairSyntaxes goes ahead unattended.
  int result = buttons == QuestionButtons::kYesNo ? kAnswerYes : kAnswerOk;
  if (questions_ != nullptr)
    result = questions_->Ask(Question{text, "Load warning", QuestionIcon::kWarning, buttons});
  if (answer != nullptr) *answer = result;
}

void CForgeDoc::RepairSyntaxes() {
  bool asked = false, incomplete = false;
  for (CSyntax *syntax : SyntaxesToRepair(*tree_)) {
    // A base type of -1 marks a syntax whose type was not resolved; resolved ones are left alone.
    if (syntax->GetBaseType() != -1) continue;
    // The user is asked once, at the first unresolved syntax, and not at all when there is none.
    // Any answer but yes leaves every syntax as loaded.
    if (!asked) {
      int answer = 0;
      Ask("Some syntax inconsistencies were detected during loading of Forge file. Would you like to try to "
          "correct "
          "those inconsistencies?",
          QuestionButtons::kYesNo, &answer);
      if (answer != kAnswerYes) return;
      asked = true;
    }
    // The type name is what still identifies the type, so the position is looked up again from it.
    // A name the list lacks keeps -1 and leads to the closing message.
    int position = FindTypeIndex(GetTypeList(), syntax->TypeName());
    if (position >= 0)
      syntax->SetBaseTypePosition(position);
    else
      incomplete = true;
  }
  if (incomplete) Ask("All syntax inconsistencies could not be corrected.", QuestionButtons::kOk, nullptr);
}

}  // namespace forge

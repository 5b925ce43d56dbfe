// The property pane of a MIB group window: pages, the module choice and the
// history of the nodes shown.
#include "atlasdocs/MibGroupPropertyView.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "atlascommon/ExportHelpers.h"
#include "platform/ascii_case.h"

namespace {

// Shows the page of a module or a MIB node, offers the group's other modules that define the same
// item, and steps back and forth through the nodes shown. ShowNode is the centre: selections,
// links, history steps and module choices end there, and it sets the page, refills the choice and
// records the history. History entries are navigation addresses, not node handles, so a step back
// is followed like a clicked link. The record_ flag links Navigate and ShowNode: 0 means a history
// step is under way and must not be recorded, and ShowNode sets it back to 1.
std::string NodeText(hVltNode node, int item) {
  std::string text;
  if (node) atlas::GetNodeAttrString(node, item, text);
  return text;
}

bool EqualIgnoringCase(const std::string &a, const std::string &b) {
  return kx::AsciiCaseCompare(a.c_str(), b.c_str()) == 0;
}

}  // namespace

CMibGroupPropertyView::CMibGroupPropertyView(QWidget *parent)
    : QWidget(parent),
      label_(new QLabel(QStringLiteral("Module:"), this)),
      moduleChoice_(new QComboBox(this)),
      html_(new CMibGroupHtmlView(this, this)) {
  setObjectName("MibGroupPropertyView");
  moduleChoice_->setObjectName("ModuleChoice");
  moduleChoice_->setEnabled(false);
  moduleChoice_->setFont(QApplication::font("QMenu"));
  label_->setBuddy(moduleChoice_);
  auto *choiceRow = new QHBoxLayout;
  choiceRow->addWidget(label_);
  choiceRow->addWidget(moduleChoice_, 1);
  choiceRow->setContentsMargins(4, 4, 10, 0);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(10);
  layout->addLayout(choiceRow);
  layout->addWidget(html_, 1);
  // activated is sent only for a choice made by the user. Filling the box and setting its index
  // from code therefore do not come back into ChooseModule.
  connect(moduleChoice_, qOverload<int>(&QComboBox::activated), this,
          &CMibGroupPropertyView::OnModuleActivated);
}

CMibGroupPropertyView::~CMibGroupPropertyView() = default;

// An empty list is refused with 0, and the names set before stay in force.
int CMibGroupPropertyView::SetModules(const std::vector<std::string> &loadNames) {
  if (loadNames.empty()) return 0;
  loadNames_ = loadNames;
  pages_.SetModules(loadNames_, 1);
  return 1;
}

// Module pages are not part of the history, and currentNode_ keeps the last node shown. The choice
// box holds just this module, or nothing for an empty name.
void CMibGroupPropertyView::ShowModule(const std::string &loadName) {
  outsideTree_ = false;
  html_->SetHtml(pages_.GetModuleHtml(loadName));
  FillModuleChoices(nullptr, loadName);
}

void CMibGroupPropertyView::ShowNode(hVltNode node) {
  // The tree names its node by OID, which the database may answer with
  // another window's module that defines the same node.
  node = pages_.GroupDefinitionOf(node);
  // Cleared for each page. A caller that shows a node the tree does not hold has to call
  // SetPageOutsideTree after ShowNode, not before.
  outsideTree_ = false;
  html_->SetHtml(pages_.GetNodeHtml(node));
  LONG kind = 0;
  // Without a node or its kind the page has been set, but the choice box, the history, record_ and
  // currentNode_ stay as they were.
  if (!node || !VltGetNodeInt(node, 1, &kind)) return;
  std::string entry;
  // Kinds 1 to 8 and 10 are recorded by OID. Kinds 9, 11 and 12 are recorded by name with their
  // own address kind, so that a later lookup searches the right category. Other kinds are shown
  // but leave no entry.
  switch (kind) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 10:
      entry = MakeNavigationAddress(NodeText(node, 3), kNavOid);
      FillModuleChoices(node, std::string());
      break;
    case 9:
      entry = MakeNavigationAddress(NodeText(node, 2), kNavTrap);
      FillTrapChoices(node);
      break;
    case 11:
      entry = MakeNavigationAddress(NodeText(node, 2), kNavTextualConvention);
      FillTextualConventionChoices(node);
      break;
    case 12:
      entry = MakeNavigationAddress(NodeText(node, 2), kNavTypeAssignment);
      FillTypeAssignmentChoices(node);
      break;
    default:
      ClearModuleChoice();
      moduleChoice_->setEnabled(false);
      break;
  }
  if (record_ != 1) {
    record_ = 1;  // reached by Back or Forward: the history stays as it is
  } else if (!entry.empty()) {
    // A new page after going back drops the entries ahead of it. With A, B, C and position 1,
    // showing D erases C and gives A, B, D with position 2.
    if (!history_.empty() && position_ + 1 < static_cast<int>(history_.size()))
      history_.erase(history_.begin() + position_ + 1, history_.end());
    history_.push_back(entry);
    position_ = static_cast<int>(history_.size()) - 1;
  }
  currentNode_ = node;
}

// Direction 1 goes back and 2 goes forward; other values do nothing. A step past either end leaves
// the position on the end entry and shows nothing new.
void CMibGroupPropertyView::Navigate(int direction) {
  if (history_.size() == 1) return;
  const int count = static_cast<int>(history_.size());
  if (direction == 1) {
    if (--position_ < 0) {
      position_ = 0;
      return;
    }
  } else if (direction == 2) {
    if (++position_ >= count) {
      position_ = count > 0 ? count - 1 : 0;
      return;
    }
  } else {
    return;
  }
  // Set before the link is followed, because the selection it causes may call ShowNode at once. If
  // the flag is still 0 afterwards, no node has been shown yet.
  record_ = 0;
  // The reference stays valid while the link is followed: with record_ at 0, ShowNode neither adds
  // nor erases entries.
  const std::string &entry = history_[static_cast<size_t>(position_)];
  if (html_->FollowLink(entry) && record_ == 0) {
    // The tree already held the entry's item (the page showed another
    // module's definition of it), so no selection showed it: the tree shows
    // it again, or else the pane shows the entry's definition.
    if (IMibGroupTreeNavigator *tree = html_->Tree()) tree->ShowSelectedItem();
    std::string target;
    int kind = 0;
    if (record_ == 0 && ParseNavigationAddress(entry, target, kind))
      if (hVltNode node = pages_.FindNode(target, kind)) ShowNode(node);
  }
  // An entry whose item has gone from the tree shows nothing; either way the
  // next selection records again.
  record_ = 1;
}

void CMibGroupPropertyView::ClearModuleChoice() {
  moduleChoice_->clear();
}

// Inserts a module name at its sorted place, after entries that are equal apart from letter case:
// "Beta" goes behind "alpha" and "beta", at index 2. The entry becomes current only when select is
// 1. Empty names are refused with 0.
int CMibGroupPropertyView::AddModuleChoice(const std::string &text, int select) {
  if (text.empty()) return 0;
  // Sorted as the user reads it: letter case aside.
  const QString entry = QString::fromStdString(text);
  int at = 0;
  while (at < moduleChoice_->count() && moduleChoice_->itemText(at).compare(entry, Qt::CaseInsensitive) <= 0)
    ++at;
  moduleChoice_->insertItem(at, entry);
  if (select == 1) moduleChoice_->setCurrentIndex(at);
  UpdateModuleChoice();
  return 1;
}

// The box can be used only when there is something to choose. A single module is displayed in the
// disabled box.
void CMibGroupPropertyView::UpdateModuleChoice() {
  if (moduleChoice_->count() > 1) {
    moduleChoice_->setEnabled(true);
  } else {
    moduleChoice_->setEnabled(false);
    if (moduleChoice_->count() == 1) moduleChoice_->setCurrentIndex(0);
  }
}

// With a node, lists each group module that contains it and selects the one the node comes from.
// Without a node, the load name is the only entry.
void CMibGroupPropertyView::FillModuleChoices(hVltNode node, const std::string &loadName) {
  ClearModuleChoice();
  if (!node) {
    if (!loadName.empty())
      AddModuleChoice(loadName, 1);
    else
      UpdateModuleChoice();
    return;
  }
  const std::string module = NodeText(node, 50);
  // A database file's module is known to the database by the file only.
  for (const std::string &name : pages_.ModuleNames())
    if (pages_.IsDatabaseFileModule(name) ? pages_.DatabaseFileNode(name, node) != nullptr
                                          : VltIsNodeInModule(node, name.c_str()))
      AddModuleChoice(name, EqualIgnoringCase(name, module) ? 1 : 0);
  // Needed even though AddModuleChoice does the same: when no module matched, this is the call
  // that disables the emptied box.
  UpdateModuleChoice();
}

void CMibGroupPropertyView::FillTrapChoices(hVltNode node) {
  FillCategoryChoices(node, Category::kTrap);
}
void CMibGroupPropertyView::FillTextualConventionChoices(hVltNode node) {
  FillCategoryChoices(node, Category::kTextualConvention);
}
void CMibGroupPropertyView::FillTypeAssignmentChoices(hVltNode node) {
  FillCategoryChoices(node, Category::kTypeAssignment);
}

namespace {

atlas::VltEnumFunction EnumerationOf(int category) {
  // The numbers are Category values cast to int, so reordering that enumeration would pick the
  // wrong list here.
  switch (category) {
    case 0:
      return VltEnumTrap;
    case 1:
      return VltEnumTextualConvention;
    default:
      return VltEnumTypeAssignments;
  }
}

}  // namespace

// Every group module that defines an item of the category under the shown
// node's name.
void CMibGroupPropertyView::FillCategoryChoices(hVltNode node, Category category) {
  ClearModuleChoice();
  if (!node || pages_.ModuleNames().empty()) {
    UpdateModuleChoice();
    return;
  }
  const std::string name = NodeText(node, 2), module = NodeText(node, 50);
  // Matches are gathered during the walk and added to the box afterwards. If modules M1 and M2 of
  // the group both define the shown name, both are offered and the one that owns the shown node is
  // selected.
  std::vector<std::string> found;
  atlas::WalkEnumeration(EnumerationOf(static_cast<int>(category)), [&](const std::string &entry) {
    hVltNode other = VltMapStrToNode(entry.c_str());
    if (!other || NodeText(other, 2) != name) return;
    const std::string part = atlas::EnumEntryModule(entry);
    // A module's list names what it imports too: only the module that
    // defines the item is offered.
    if (NodeText(other, 50) != part) return;
    for (const std::string &groupModule : pages_.ModuleNames())
      if (part == groupModule) found.push_back(groupModule);
  });
  for (const std::string &groupModule : found) AddModuleChoice(groupModule, groupModule == module ? 1 : 0);
  UpdateModuleChoice();
}

hVltNode CMibGroupPropertyView::FindTrapIn(const std::string &module) const {
  return FindCategoryIn(module, Category::kTrap);
}
hVltNode CMibGroupPropertyView::FindTextualConventionIn(const std::string &module) const {
  return FindCategoryIn(module, Category::kTextualConvention);
}
hVltNode CMibGroupPropertyView::FindTypeAssignmentIn(const std::string &module) const {
  return FindCategoryIn(module, Category::kTypeAssignment);
}

// Finds the item with the shown node's name in another module. The shown node itself is the answer
// when it already belongs to that module, which saves walking the enumeration.
hVltNode CMibGroupPropertyView::FindCategoryIn(const std::string &module, Category category) const {
  if (!currentNode_) return nullptr;
  if (NodeText(currentNode_, 50) == module) return currentNode_;
  const std::string name = NodeText(currentNode_, 2);
  hVltNode result = nullptr;
  atlas::WalkEnumeration(EnumerationOf(static_cast<int>(category)), [&](const std::string &entry) {
    // The callback cannot end the walk, so once a result is found the remaining entries are passed
    // over and the first match is kept.
    if (result || atlas::EnumEntryModule(entry) != module) return;
    hVltNode other = VltMapStrToNode(entry.c_str());
    if (other && NodeText(other, 2) == name) result = other;
  });
  return result;
}

void CMibGroupPropertyView::OnModuleActivated(int index) {
  if (index < 0) return;
  ChooseModule(moduleChoice_->itemText(index).toStdString());
}

// Replaces the page with the chosen module's definition of the same item. It goes through
// ShowNode, so the choice is recorded in the history like a selection. If the module has no such
// definition, the page stays.
void CMibGroupPropertyView::ChooseModule(const std::string &module) {
  if (!currentNode_ || module.empty()) return;
  LONG kind = 0;
  if (!VltGetNodeInt(currentNode_, 1, &kind)) return;
  hVltNode found = nullptr;
  switch (kind) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 10:
      // A module loaded from a database file is looked up through the pages, other modules by name
      // in the database.
      found = pages_.IsDatabaseFileModule(module) ? pages_.DatabaseFileNode(module, currentNode_)
                                                  : VltGetModuleNode(module.c_str(), currentNode_, 0);
      break;
    case 9:
      found = FindTrapIn(module);
      break;
    case 11:
      found = FindTextualConventionIn(module);
      break;
    case 12:
      found = FindTypeAssignmentIn(module);
      break;
    default:
      break;
  }
  if (!found) return;
  ShowNode(found);
  // ShowNode has rebuilt the box, so the index passed by the signal no longer counts; the chosen
  // module is looked up again by its exact text.
  const int at =
      moduleChoice_->findText(QString::fromStdString(module), Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (at >= 0) moduleChoice_->setCurrentIndex(at);
}

// Puts the page on the clipboard as plain text, so pasting gives the HTML source and not the
// formatted page.
void CMibGroupPropertyView::CopySource() {
  if (QClipboard *clipboard = QGuiApplication::clipboard())
    clipboard->setText(QString::fromStdString(pages_.GetHtml()));
}

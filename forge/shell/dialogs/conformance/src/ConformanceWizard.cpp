// The conformance wizard's three pages and the sheet that runs them.
#include "forgeconformance/ConformanceWizard.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "forgemodel/ComponentFactory.h"
#include "forgemodel/ComponentTree.h"
#include "forgemodel/ForgeDocument.h"
#include "forgemodel/GroupComponents.h"
#include "forgemodel/ModuleComplianceComponent.h"
#include "forgemodel/ObjectTypeComponent.h"
#include "kxdocview/CommandIds.h"
#include "kxqt/IconSet.h"

namespace forge::conformance {

using kx::docview::PropertySheet;
using kx::docview::PSWIZB_BACK;
using kx::docview::PSWIZB_DISABLEDFINISH;
using kx::docview::PSWIZB_FINISH;
using kx::docview::PSWIZB_NEXT;

namespace {

// Runs a three-step wizard that collects a module name, a node to turn into the MODULE-IDENTITY
// and a set of generated conformance statements, and returns them in one answer. Page 2 shows a
// copy of the document's module subtree; page 3 reads page 2's chosen node and page 1's name to
// generate the statements, which it both previews and owns. Each page sets the sheet's buttons to
// control the way forward. Run() moves the statements into the answer only after Finish and only
// when page 1's box is clear; otherwise they are freed.
constexpr int kItemRole = Qt::UserRole + 1;

QLabel *WrappedText(const QString &text, QWidget *parent) {
  auto *label = new QLabel(text, parent);
  label->setWordWrap(true);
  return label;
}

QTreeWidget *PageTree(QWidget *parent) {
  auto *tree = new QTreeWidget(parent);
  tree->setHeaderHidden(true);
  tree->setColumnCount(1);
  tree->setSelectionMode(QAbstractItemView::SingleSelection);
  tree->setObjectName(QStringLiteral("tree1150"));
  return tree;
}

// An unset icon callback gives an empty icon, so the pages can be built without one.
QIcon IconOf(const TreeIcons &icons, int image) {
  return icons ? icons(image) : QIcon();
}

}  // namespace

// --- Page 1 ----------------------------------------------------------------------

CConfWizPage1::CConfWizPage1() : PropertyPage(QStringLiteral("Step 1 of 3")) {
  setObjectName(QStringLiteral("CConfWizPage1"));
  auto *layout = new QVBoxLayout(this);
  auto *top = new QHBoxLayout;
  auto *icon = new QLabel(this);
  icon->setPixmap(kx::qt::ProjectIcon(QStringLiteral("check-sheet")).pixmap(32, 32));
  top->addWidget(icon, 0, Qt::AlignTop);
  auto *title = new QLabel(QStringLiteral("Conformance Wizard"), this);
  QFont bold = title->font();
  bold.setBold(true);
  bold.setPointSizeF(bold.pointSizeF() * 1.3);
  title->setFont(bold);
  top->addWidget(title, 1);
  layout->addLayout(top);
  layout->addWidget(WrappedText(
      QStringLiteral(
          "In order to successfully create Conformance statements, Korinex Forge needs some additional "
          "information. This wizard will assist you in providing the needed information."),
      this));
  layout->addSpacing(12);
  auto *nameLabel = new QLabel(QStringLiteral("&MIB Module name:"), this);
  name_ = new QLineEdit(this);
  nameLabel->setBuddy(name_);
  layout->addWidget(nameLabel);
  layout->addWidget(name_);
  doNotCreateBox_ = new QCheckBox(
      QStringLiteral("&Do not create conformance statements and MODULE-IDENTITY construct"), this);
  layout->addWidget(doNotCreateBox_);
  layout->addStretch(1);
  // textChanged also fires for setText, so a name preset from code passes through UpdateButtons();
  // clicked on the box below fires for user actions only.
  connect(name_, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
  connect(doNotCreateBox_, &QCheckBox::clicked, this, [this] { UpdateButtons(); });
}

void CConfWizPage1::SetModuleName(const std::string &name) {
  // When the text really changes, textChanged reads it back trimmed, so " FOO-MIB " ends up as
  // "FOO-MIB". The direct assignment covers the case where the text stays the same and no signal
  // comes.
  moduleName_ = name;
  name_->setText(QString::fromStdString(name));
}

bool CConfWizPage1::OnSetActive() {
  UpdateButtons();
  return true;
}

// An empty name cannot go on; the box ends the wizard here.
void CConfWizPage1::UpdateButtons() {
  // Read before the sheet test, so moduleName_ and doNotCreate_ follow the widgets even while the
  // page belongs to no sheet.
  ReadFields();
  if (Sheet() == nullptr) return;
  if (moduleName_.empty())
    Sheet()->SetWizardButtons(PSWIZB_DISABLEDFINISH);
  else
    Sheet()->SetWizardButtons(doNotCreate_ ? PSWIZB_FINISH : PSWIZB_NEXT);
}

void CConfWizPage1::ReadFields() {
  // A name made only of blanks trims to empty and so blocks the way on as well.
  moduleName_ = name_->text().trimmed().toStdString();
  doNotCreate_ = doNotCreateBox_->isChecked();
}

bool CConfWizPage1::OnWizardFinish() {
  // With the box ticked the wizard ends on this page, and Run() reads the two values after the
  // sheet has closed.
  ReadFields();
  return true;
}

// --- Page 2 ----------------------------------------------------------------------

CConfWizPage2::CConfWizPage2(const CForgeDoc &source, TreeIcons icons)
    : PropertyPage(QStringLiteral("Step 2 of 3")), source_(source), icons_(std::move(icons)) {
  setObjectName(QStringLiteral("CConfWizPage2"));
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(WrappedText(
      QStringLiteral("Select the node which is to be converted into the MODULE-IDENTITY construct."), this));
  layout->addWidget(
      WrappedText(QStringLiteral("The selected node must be an OBJECT IDENTIFIER construct and must be "
                                 "defined in the current MIB Module."),
                  this));
  tree_ = PageTree(this);
  layout->addWidget(tree_, 1);
  layout->addWidget(WrappedText(
      QStringLiteral("Korinex Forge has selected the first deifned node in the current MIB Module."), this));
  // Filled before the selection signal is connected, so selecting the proposed node does not call
  // UpdateButtons(); OnSetActive() does that when the page is shown.
  CopyTreeItems();
  connect(tree_, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
}

ItemId CConfWizPage2::ItemOf(const QTreeWidgetItem *entry) {
  return entry != nullptr ? static_cast<ItemId>(entry->data(0, kItemRole).toULongLong()) : kNoItem;
}

// Walks the whole copied tree and returns null for an item outside it. kNoItem finds nothing
// either, because CopyTreeItems() never stores it in an entry.
QTreeWidgetItem *CConfWizPage2::EntryOf(ItemId item) const {
  for (QTreeWidgetItemIterator it(tree_); *it != nullptr; ++it)
    if (ItemOf(*it) == item) return *it;
  return nullptr;
}

// The module's own subtree, not the other top-level folders; then the first
// OBJECT IDENTIFIER the module defines is selected.
void CConfWizPage2::CopyTreeItems() {
  const ComponentTree *tree = source_.GetTreeView();
  if (tree == nullptr || tree->GetRootItem() == kNoItem) return;
  // Held in a std::function so that the lambda can call itself by name. Each entry is created
  // before its children and siblings are appended in turn, which keeps the order of the source
  // tree.
  std::function<void(ItemId, QTreeWidgetItem *)> copy = [&](ItemId item, QTreeWidgetItem *into) {
    auto *entry = into != nullptr ? new QTreeWidgetItem(into) : new QTreeWidgetItem(tree_);
    entry->setText(0, QString::fromStdString(tree->GetText(item)));
    entry->setIcon(0, IconOf(icons_, tree->GetImage(item)));
    entry->setData(0, kItemRole, QVariant::fromValue<qulonglong>(item));
    for (ItemId child = tree->GetFirstChild(item); child != kNoItem; child = tree->GetNextSibling(child))
      copy(child, entry);
  };
  copy(tree->GetRootItem(), nullptr);
  tree_->expandToDepth(0);
  // If the proposed node is not in the copied subtree, EntryOf() returns null and nothing is
  // selected here.
  if (QTreeWidgetItem *proposed = EntryOf(ProposedModuleIdentityNode(source_))) {
    tree_->setCurrentItem(proposed);
    tree_->scrollToItem(proposed);
  }
}

bool CConfWizPage2::OnSetActive() {
  Sheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
  UpdateButtons();
  return true;
}

void CConfWizPage2::UpdateButtons() {
  if (Sheet() == nullptr) return;
  const ComponentTree *tree = source_.GetTreeView();
  const QList<QTreeWidgetItem *> selected = tree_->selectedItems();
  // The test uses the document's component behind the selected entry, not the entry itself.
  // Without a tree or a selection, component is null.
  const CComponentNode *component =
      tree != nullptr && !selected.isEmpty() ? tree->GetTreeItemComponent(ItemOf(selected.front())) : nullptr;
  const bool usable = CanBecomeModuleIdentity(component);
  // For an unsuitable node Next gives way to a disabled Finish, which leaves Back as the only way
  // to move.
  Sheet()->SetWizardButtons(usable ? PSWIZB_BACK | PSWIZB_NEXT : PSWIZB_BACK | PSWIZB_DISABLEDFINISH);
}

bool CConfWizPage2::OnKillActive() {
  const QList<QTreeWidgetItem *> selected = tree_->selectedItems();
  // chosen_ is what page 3 and Run() read, so a new selection counts only once this page is left.
  // With nothing selected the former choice stays.
  if (!selected.isEmpty()) chosen_ = ItemOf(selected.front());
  return true;
}

// --- Page 3 ----------------------------------------------------------------------

CConfWizPage3::CConfWizPage3(const CForgeDoc &source, const ForgeOptions &options, const CConfWizPage2 &page2,
                             TreeIcons icons)
    : PropertyPage(QStringLiteral("Step 3 of 3")),
      source_(source),
      options_(options),
      page2_(page2),
      icons_(std::move(icons)) {
  setObjectName(QStringLiteral("CConfWizPage3"));
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(WrappedText(
      QStringLiteral(
          "Korinex Forge has created generic conformance statements for you. Zero or more OBJECT-GROUPs "
          "and NOTIFICATION-GROUPs have been created based on the STATUS clause of the objects and "
          "notifications."),
      this));
  tree_ = PageTree(this);
  layout->addWidget(tree_, 1);
  layout->addWidget(
      WrappedText(QStringLiteral("The root node for conformance statements will be placed as the last "
                                 "child node under the selected node in step 2 of the Wizard."),
                  this));
}

bool CConfWizPage3::OnSetActive() {
  Sheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_FINISH);
  // Made when first shown, and again when Back led to another node in step
  // 2: the statements shown are the ones the conversion takes.
  if (source_.GetTreeView() != nullptr && (!built_ || page2_.ChosenItem() != builtFor_)) {
    if (built_) {
      tree_->clear();
      // clear() has deleted the entries these pointed to. They must not dangle, because
      // GenerateConformance() tests them for null before it adds entries below them.
      groups_ = compliances_ = nullptr;
    }
    built_ = true;
    // Only a different node causes a rebuild: choosing A, going back and choosing B generates
    // anew, while going back to retype the module name does not. Run() therefore sets the module
    // name once more at the end.
    builtFor_ = page2_.ChosenItem();
    BuildPreview();
  }
  return true;
}

void CConfWizPage3::BuildPreview() {
  const ComponentTree &tree = *source_.GetTreeView();
  const ItemId chosen = page2_.ChosenItem();
  const QString node =
      chosen != kNoItem ? QString::fromStdString(ConformanceNodeStem(tree.GetText(chosen))) : QString();
  // A stem of "acme" gives "acmeConformance" with "acmeGroups" and "acmeCompliances" below it;
  // without a chosen node the three names stand without a prefix.
  auto *conformance = new QTreeWidgetItem(tree_, {node + QStringLiteral("Conformance")});
  groups_ = new QTreeWidgetItem(conformance, {node + QStringLiteral("Groups")});
  compliances_ = new QTreeWidgetItem(conformance, {node + QStringLiteral("Compliances")});
  for (QTreeWidgetItem *item : {conformance, groups_, compliances_}) item->setIcon(0, IconOf(icons_, 0));
  // The folders must exist by now, as the preview entries are hung under groups_ and compliances_.
  GenerateConformance(moduleName_ ? moduleName_() : std::string());
  tree_->expandAll();
}

void CConfWizPage3::ClearSlots() {
  for (auto &slot : objectGroups) slot.reset();
  notificationGroup.reset();
  compliance.reset();
}

void CConfWizPage3::GenerateConformance(const std::string &moduleName) {
  // Old statements go first, so a document without a tree leaves the slots empty instead of
  // holding an earlier result.
  ClearSlots();
  const ComponentTree *tree = source_.GetTreeView();
  if (tree == nullptr) return;
  // Kept in a local until the preview has read the components; only then does ownership move to
  // the page's slots, after which these pointers are empty.
  GeneratedConformance made;
  GenerateConformanceStatements(source_, options_, moduleName, &made);
  // The preview: each group with its members under "Groups", the
  // compliance under "Compliances".
  auto preview = [&](const CComponentNode *component, const std::vector<ItemId> &members, int icon) {
    const auto *group = ComponentAs<CGroupComponent>(component);
    if (group == nullptr || groups_ == nullptr) return;
    auto *entry = new QTreeWidgetItem(groups_, {QString::fromStdString(group->GetName())});
    entry->setIcon(0, IconOf(icons_, icon));
    // The two lists run in parallel: the group's name i is the text and members[i] supplies the
    // icon. The loop stops at the shorter one, so 5 members against 4 names show 4 rows.
    for (size_t i = 0; i < members.size() && static_cast<int>(i) < group->GetObjectCount(); ++i) {
      auto *shown = new QTreeWidgetItem(entry, {QString::fromUtf8(group->GetObject(static_cast<int>(i)))});
      shown->setIcon(0, IconOf(icons_, tree->GetImage(members[i])));
    }
  };
  for (int i = 0; i < 3; ++i) preview(made.objectGroups[i].get(), made.objectMembers[i], 31);
  preview(made.notificationGroup.get(), made.notificationMembers, 32);
  const auto *mc = ComponentAs<CModuleComplianceComponent>(made.compliance.get());
  // A compliance without modules gets no preview entry, but it is still moved into its slot below.
  if (mc != nullptr && mc->GetModuleCount() > 0 && compliances_ != nullptr) {
    auto *entry = new QTreeWidgetItem(compliances_, {QStringLiteral("basicCompliance")});
    entry->setIcon(0, IconOf(icons_, 35));
  }
  for (int i = 0; i < 3; ++i) objectGroups[i] = std::move(made.objectGroups[i]);
  notificationGroup = std::move(made.notificationGroup);
  compliance = std::move(made.compliance);
}

void CConfWizPage3::OnCancel() {
  ClearSlots();
}

// --- The sheet -----------------------------------------------------------------

ConformanceWizard::ConformanceWizard(const ForgeOptions &options, TreeIcons icons, QWidget *parent)
    : options_(options), icons_(std::move(icons)), parent_(parent) {}

void ConformanceWizard::Run(const CForgeDoc &source, const std::string &presetModuleName,
                            ConformanceAnswer *answer) {
  // The order of declaration matters. Page 3 refers to page 2 and, through the callback below, to
  // page 1, so both must outlive it; the sheet is declared last and is destroyed before the pages
  // it shows.
  CConfWizPage1 page1;
  CConfWizPage2 page2(source, icons_);
  CConfWizPage3 page3(source, options_, page2, icons_);
  page1.SetModuleName(presetModuleName);
  // A callback instead of a copied string, because the user can still change the name on page 1
  // before page 3 is built.
  page3.SetModuleNameSource([&page1] { return page1.ModuleName(); });
  PropertySheet sheet(QStringLiteral("Conformance wizard"), parent_);
  sheet.setObjectName(QStringLiteral("ConformanceWizard"));
  sheet.AddPage(&page1);
  sheet.AddPage(&page2);
  sheet.AddPage(&page3);
  sheet.SetWizardMode();
  sheet.ShowHelpButton(false);
  if (onShow) onShow(sheet);
  const int result = sheet.DoModal();
  // Any result but Finish counts as a cancel. Only finished is written then; the other fields of
  // the answer keep what the caller put there.
  if (result != kx::docview::ID_WIZFINISH) {
    page3.OnCancel();
    answer->finished = false;
    return;
  }
  answer->finished = true;
  answer->moduleName = page1.ModuleName();
  answer->doNotCreate = page1.DoNotCreate();
  // When the wizard finished on page 1, page 2 may never have been shown, so this need not be a
  // node the user picked.
  answer->node = page2.ChosenItem();
  // Statements the conversion will not place are freed with the page.
  if (answer->doNotCreate) return;
  // Page 3 is destroyed when this function returns, so the statements have to change owner before
  // that.
  for (int i = 0; i < 3; ++i) answer->objectGroups[i] = std::move(page3.objectGroups[i]);
  answer->notificationGroup = std::move(page3.notificationGroup);
  answer->compliance = std::move(page3.compliance);
  // Page 3 was built with the name page 1 held then; its MODULE clause
  // names the module as it was finally called.
  if (auto *mc = ComponentAs<CModuleComplianceComponent>(answer->compliance.get()))
    for (int i = 0; i < mc->GetModuleCount(); ++i)
      mc->GetModule(i)->SetModuleName(answer->moduleName.c_str());
}

}  // namespace forge::conformance

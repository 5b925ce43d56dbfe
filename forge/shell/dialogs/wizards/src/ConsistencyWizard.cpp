/*
 * Runs the six-page wizard that repairs broken types of a MIB module. The pages share one
 * ConsistencyState with the editor and the item under repair: page 2 sets the item, and pages 4 to
 * 6 read it when activated and refill themselves if it has changed. Page 3 branches to one of
 * pages 4, 5 and 6, which each lead back to it and whose Finish calls the matching repair
 * function. Page 5 also keeps the registered modules loaded for its search, so it has to unload
 * them when it goes. The texts of its description pane come from NodeInformation, which turns a
 * vault node into labelled lines.
 */
#include "forgewizards/ConsistencyWizard.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "forgeclauses/ClauseDialogs.h"
#include "forgeforms/FormViews.h"
#include "forgesmall/SmallDialogs.h"
#include "forgemodel/BrokenMibInfo.h"
#include "forgemodel/ComponentFactory.h"
#include "forgemodel/ComponentTree.h"
#include "forgemodel/ForgeDocument.h"
#include "forgemodel/TypeComponents.h"
#include "forgemodel/VaultLookups.h"
#include "forgetree/TreeEditor.h"
#include "kxdocview/CommandIds.h"
#include "kxdocview/Notify.h"
#include "mibhelpers/NodeInfo.h"
#include "kxqt/QtText.h"

namespace forge {

using kx::docview::PSWIZB_BACK;
using kx::docview::PSWIZB_DISABLEDFINISH;
using kx::docview::PSWIZB_FINISH;
using kx::docview::PSWIZB_NEXT;

namespace {

constexpr const char *kCaption = "SMI Consistency Wizard";

using kx::qt::Q;

QLabel *TextLabel(const char *text, QWidget *parent, bool bold = false) {
  auto *label = new QLabel(QString::fromUtf8(text), parent);
  label->setWordWrap(true);
  if (bold) {
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
  }
  return label;
}

// Drops a text that could not be formatted, so a line appears just for what the node really has
// and callers need no checks of their own.
void Add(std::vector<NodeInfoLine> &lines, const char *label, const mibhelpers::NodeText &text,
         bool warn = false) {
  if (text.ok) lines.push_back(NodeInfoLine{label, text.text, warn});
}

// The SYNTAX a type assignment or textual convention defines its type by.
const CSyntax *TypeSyntaxOf(const CComponentNode *component) {
  if (const auto *tc = ComponentAs<CTextualConventionComponent>(component)) return tc->GetSyntax();
  if (const auto *type = ComponentAs<CTypeAssignmentComponent>(component)) return type->GetSyntax();
  return nullptr;
}

std::string NeighbourName(hVltNode node) {
  return node != nullptr ? GetVaultNodeString(node, VLT_ITEM_NAME) : "";
}

}  // namespace

// Empty when no item is chosen or the item has no component. The pages compare this name with the
// one they were last filled for.
std::string ConsistencyState::CurrentName() const {
  const CComponentNode *component = editor.Tree().GetTreeItemComponent(current);
  return component != nullptr ? component->GetName() : std::string();
}

// Lists what the vault knows of a node, in display order; an element without label and value
// stands for an empty line. A null node gives the single line "No information.".
std::vector<NodeInfoLine> NodeInformation(hVltNode node) {
  using namespace mibhelpers;
  std::vector<NodeInfoLine> lines;
  if (node == nullptr) {
    lines.push_back(NodeInfoLine{"No information.", "", false});
    return lines;
  }
  lines.push_back(NodeInfoLine{"Name:", GetVaultNodeString(node, VLT_ITEM_NAME), false});
  Add(lines, "Type:", FormatNodeType(node));
  Add(lines, "OID:", FormatNodeOid(node));
  Add(lines, "Full path:", FormatFullPath(node));
  Add(lines, "Module:", FormatNodeModule(node));
  lines.push_back(NodeInfoLine{});
  const std::pair<const char *, hVltNode> neighbours[] = {{"Parent:", VltFindNodeParent(node)},
                                                          {"First child:", VltFindNodeChild(node)},
                                                          {"Prev sibling:", VltFindNodePrevSibling(node)},
                                                          {"Next sibling:", VltFindNodeNextSibling(node)}};
  for (const auto &[label, n] : neighbours)
    if (n != nullptr) lines.push_back(NodeInfoLine{label, NeighbourName(n), false});
  lines.push_back(NodeInfoLine{});
  Add(lines, "Numerical syntax:", FormatNumericalSyntax(node));
  Add(lines, "Base syntax:", FormatBaseSyntax(node));
  Add(lines, "Composed syntax:", FormatComposedSyntax(node));
  NodeText status = FormatNodeStatus(node);
  // Any other status, such as "deprecated" or "obsolete", is shown as a warning. An unreadable
  // status is not, because Add drops it together with its flag.
  bool usual = status.text == "mandatory" || status.text == "optional" || status.text == "current";
  Add(lines, "Status:", status, !usual);
  Add(lines, "Max access:", FormatNodeMaxAccess(node));
  bool goodDate = true;
  NodeText updated = FormatLastUpdated(node, &goodDate);
  // The note may be appended even to a text that failed, since Add leaves such a text out.
  if (!goodDate) updated.text += " (Bad UTC time format)";
  Add(lines, "Last updated:", updated, !goodDate);
  Add(lines, "Size list:", FormatSizeList(node));
  Add(lines, "Value list:", FormatValueList(node));
  Add(lines, "Sequences:", FormatSequences(node));
  Add(lines, "Indexes:", FormatIndexes(node));
  Add(lines, "Augments:", FormatAugments(node));
  Add(lines, "Default values:", FormatDefaultValues(node));
  Add(lines, "Objects:", FormatObjects(node));
  Add(lines, "Notifications:", FormatNotifications(node));
  Add(lines, "Display hint:", FormatDisplayHint(node));
  Add(lines, "Organization:", FormatOrganization(node));
  Add(lines, "Contact:", FormatContact(node));
  Add(lines, "Product release:", FormatProductRelease(node));
  Add(lines, "Units:", FormatUnits(node));
  Add(lines, "Reference:", FormatReference(node));
  // Revisions, counted from 1.
  Revision revision;
  DWORD error = 0;
  int number = 0;
  // A null position asks for the first revision and next receives the one found. The break at the
  // end of the body is needed because a null next, carried over into at, would start the list from
  // the beginning again. The loops over modules, components and variations below work the same
  // way.
  for (hVltList at = nullptr, next = nullptr; NextRevision(node, at, &next, &revision, &error); at = next) {
    lines.push_back(NodeInfoLine{"Revision " + std::to_string(++number) + ":", "", false});
    const std::string date = revision.goodDate ? revision.date : revision.date + " (Bad UTC time format)";
    lines.push_back(NodeInfoLine{"     Date:", date, !revision.goodDate});
    lines.push_back(NodeInfoLine{"     Description:", revision.description, false});
    if (next == nullptr) break;
  }
  // The syntax lines of a compliance object or a variation.
  auto syntaxLines = [&lines](hVltList element) {
    // The formatters take either a node or a list element; here the node is null and the element
    // is read.
    Add(lines, "          Numerical syntax:", FormatNumericalSyntax(nullptr, element));
    Add(lines, "          Base syntax:", FormatBaseSyntax(nullptr, element));
    Add(lines, "          Composed syntax:", FormatComposedSyntax(nullptr, element));
    Add(lines, "          Size list:", FormatSizeList(nullptr, element));
    Add(lines, "          Value list:", FormatValueList(nullptr, element));
    // From here on the extra argument selects the write syntax or its lists. The calls above leave
    // it out and get the default.
    Add(lines,
        "          Numerical write syntax:", FormatNumericalSyntax(nullptr, element, VLT_ELEM_WRITE_SYNTAX));
    Add(lines,
        "          Base write syntax:", FormatBaseSyntax(nullptr, element, VLT_ELEM_BASE_WRITE_SYNTAX));
    Add(lines,
        "          Composed write syntax:", FormatComposedSyntax(nullptr, element, VLT_ELEM_WRITE_SYNTAX));
    Add(lines, "          WSize list:", FormatSizeList(nullptr, element, VLT_LIST_WRITE_RANGES));
    Add(lines, "          WVal. list:", FormatValueList(nullptr, element, VLT_LIST_WRITE_NAMED_NUMBERS));
  };
  // MODULE-COMPLIANCE modules and their components.
  NodeText text;
  int modules = 0;
  for (hVltList at = nullptr, next = nullptr; NextComplianceModule(node, at, &next, &text); at = next) {
    if (modules == 0) lines.push_back(NodeInfoLine{"Modules:", "", false});
    lines.push_back(NodeInfoLine{"  " + std::to_string(++modules) + ". Module name:", text.text, false});
    // The module just found is next, not at, which still holds the previous position. The inner
    // loop therefore walks the components of next as well.
    Add(lines, "      Mand. groups:", FormatMandatoryGroups(next));
    NodeText component;
    LONG kind = 0;
    int components = 0;
    // The same pattern one level down: c is the previous component and cn the one just found, from
    // which the lines below are read.
    for (hVltList c = nullptr, cn = nullptr; NextComplianceComponent(next, c, &cn, &kind, &component);
         c = cn) {
      if (components == 0) lines.push_back(NodeInfoLine{"      Components:", "", false});
      lines.push_back(
          NodeInfoLine{"      " + std::to_string(++components) + ". Type:", component.text, false});
      // Kind 39 is labelled as a group and any other kind as an object. Syntax and minimum access
      // are added for kind 40 alone, the description for each component that has one.
      Add(lines, kind == 39 ? "          Group:" : "          Object:", FormatListElementName(cn));
      if (kind == 40) {
        syntaxLines(cn);
        Add(lines, "          Min access:", FormatMinAccess(nullptr, cn));
      }
      Add(lines, "          Descript.:", FormatNodeDescription(nullptr, cn));
      if (cn == nullptr) break;
    }
    if (next == nullptr) break;
  }
  // AGENT-CAPABILITIES modules and their variations.
  modules = 0;
  // The module count was set back to 0, so these modules are numbered from 1 and get a "Modules:"
  // heading of their own.
  for (hVltList at = nullptr, next = nullptr; NextSupportedModule(node, at, &next, &text); at = next) {
    if (modules == 0) lines.push_back(NodeInfoLine{"Modules:", "", false});
    lines.push_back(NodeInfoLine{"  " + std::to_string(++modules) + ". Supports:", text.text, false});
    Add(lines, "      Includes:", FormatIncludes(next));
    NodeText variation;
    int variations = 0;
    for (hVltList v = nullptr, vn = nullptr; NextVariation(next, v, &vn, &variation); v = vn) {
      if (variations == 0) lines.push_back(NodeInfoLine{"      Variations:", "", false});
      lines.push_back(
          NodeInfoLine{"      " + std::to_string(++variations) + ". Variation:", variation.text, false});
      // Variations get the same syntax lines as compliance objects, here without a test of their
      // kind.
      syntaxLines(vn);
      Add(lines, "          Access:", FormatAccess(nullptr, vn));
      Add(lines, "          Creations:", FormatCreations(nullptr, vn));
      Add(lines, "          Def. value:", FormatDefaultValues(nullptr, vn));
      Add(lines, "          Descript.:", FormatNodeDescription(nullptr, vn));
      if (vn == nullptr) break;
    }
    if (next == nullptr) break;
  }
  Add(lines, "Description:", FormatNodeDescription(node));
  NodeText comment = FormatNodeComment(node);
  Add(lines, "Comment:", comment);
  // Only a comment that could not be read whole says so.
  if (!comment.ok && comment.error == VLT_ERR_TRUNCATED)
    lines.push_back(NodeInfoLine{"Comment truncated.", "", true});
  return lines;
}

// ---------------------------------------------------------------------------

CBrokenTaWizStep1Dlg::CBrokenTaWizStep1Dlg() : WizardPage(kPageWelcomeTa, kCaption) {
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(TextLabel("Welcome to the SMI Consistency Wizard.", this, true));
  layout->addWidget(TextLabel(
      "The MIB module contains inconsistencies regarding the Type Assignment. You will not be able to "
      "use the Export feature or revise the MIB module until you repair the invalid MIB module.",
      this));
  layout->addWidget(
      TextLabel("Proceed with the SMI Consistency Wizard that will help you solve the problem.", this));
  layout->addStretch();
  layout->addWidget(
      TextLabel("Please follow the instructions in each step in order to repair your 'invalid' or "
                "'missing' Type Assignment.",
                this));
}

// Leaves Back out, as this is the first page of the sheet.
bool CBrokenTaWizStep1Dlg::OnActivate() {
  SetButtons(PSWIZB_NEXT);
  return true;
}

CBrokenTaWizStep2Dlg::CBrokenTaWizStep2Dlg(ConsistencyState &state)
    : WizardPage(kPageChooseTa, kCaption), state_(state) {
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(TextLabel(
      "The SMI Consistency Wizard has found the following inconsistent items, listed below.", this));
  layout->addWidget(TextLabel("Please select a broken Type Assignment that you want to repair.", this));
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("1181"));
  layout->addWidget(list_);
  connect(list_, &QListWidget::currentRowChanged, this, [this] { OnItemChanged(); });
  // A double click presses the sheet's Next button instead of changing the page itself, so it does
  // nothing while that button is disabled.
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] {
    if (Sheet() != nullptr && list_->currentItem() != nullptr)
      Sheet()->Button(kx::docview::ID_WIZNEXT)->click();
  });
}

// Fills the list once, when the page is first shown. If the wizard was opened for a certain item,
// that item's row is selected, which also sets the buttons through OnItemChanged.
void CBrokenTaWizStep2Dlg::OnInitDialog() {
  list_->clear();
  QListWidgetItem *selected = nullptr;
  for (ItemId item : BrokenTypeItems(state_.editor.Tree())) {
    auto *row =
        new QListWidgetItem(ComponentIcon(48), Q(state_.editor.Tree().GetTreeItemComponent(item)->GetName()));
    // The item id travels with the row, because the rows stand in another order than the tree and
    // names alone would have to be searched for again.
    row->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(item));
    // Inserting at the top reverses the order: the items A, B, C are listed as C, B, A.
    list_->insertItem(0, row);
    if (item == state_.current) selected = row;
  }
  if (selected != nullptr) list_->setCurrentItem(selected);
}

// Hands the selected item to the other pages through the shared state. Without a selection the
// state keeps its item, but Next is not offered.
void CBrokenTaWizStep2Dlg::OnItemChanged() {
  QListWidgetItem *row = list_->currentItem();
  if (row != nullptr) state_.current = row->data(Qt::UserRole).toULongLong();
  SetButtons(PSWIZB_BACK | (row != nullptr ? PSWIZB_NEXT : 0));
}

// The buttons belong to the sheet and other pages set them differently, so they are set anew at
// each activation.
bool CBrokenTaWizStep2Dlg::OnActivate() {
  OnItemChanged();
  return true;
}

CBrokenTaWizStep3Dlg::CBrokenTaWizStep3Dlg() : WizardPage(kPageRepair, kCaption) {
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(TextLabel(
      "This wizard offers the below listed actions that can repair inconsistencies. Please select an action "
      "with which the selected MIB module will be repaired.",
      this));
  choice_ = new QButtonGroup(this);
  // The ids 0 to 2 are indexes into the page table of OnWizardNext; the two have to be changed
  // together.
  const struct {
    const char *button, *text;
    int id;
  } choices[] = {
      {"&Typing mismatch.",
       "A typing error occurred within a MIB module source file. Specify a correct value.", 0},
      {"&Find import module.",
       "The specified node was not imported. Choose a valid native MIB module to import from.", 1},
      {"&Define a new type.", "Define a new definition for this type.", 2},
  };
  for (const auto &c : choices) {
    auto *button = new QRadioButton(QString::fromUtf8(c.button), this);
    choice_->addButton(button, c.id);
    layout->addWidget(button);
    auto *text = TextLabel(c.text, this);
    text->setContentsMargins(20, 0, 0, 6);
    layout->addWidget(text);
  }
  layout->addStretch();
  // One choice is checked from the start, so Next has a page to go to without any click.
  choice_->button(1)->setChecked(true);
}

bool CBrokenTaWizStep3Dlg::OnActivate() {
  SetButtons(PSWIZB_BACK | PSWIZB_NEXT);
  return true;
}

// Translates the checked id into a page: id 1, "Find import module", gives kPages[1], the import
// page. With no button checked the id is -1 and the wizard stays on this page.
int CBrokenTaWizStep3Dlg::OnWizardNext() {
  static const int kPages[] = {kPageMismatch, kPageImport, kPageDefine};
  int id = choice_->checkedId();
  return id >= 0 && id < 3 ? PageOf(kPages[id]) : kStay;
}

// Also works when the wizard was opened directly on this page: the list page is then shown for the
// first time and selects the item from the state.
int CBrokenTaWizStep3Dlg::OnWizardBack() {
  return PageOf(kPageChooseTa);
}

CBrokenTaWizStep4Dlg::CBrokenTaWizStep4Dlg(ConsistencyState &state)
    : WizardPage(kPageMismatch, kCaption), state_(state) {
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(
      TextLabel("The selected broken Type Assignment was created because of a typing error within the MIB "
                "module source. In order to repair the selected Type Assignment, choose a valid SNMP type "
                "from the list.",
                this));
  layout->addWidget(TextLabel("Please choose a valid SNMP type from the list.", this));
  types_ = new QComboBox(this);
  types_->setObjectName(QStringLiteral("1186"));
  layout->addWidget(types_);
  layout->addStretch();
}

// Refills the list when another broken type was chosen or the list is still empty. Otherwise the
// user's selection survives going back and forth between the pages.
bool CBrokenTaWizStep4Dlg::OnActivate() {
  std::string name = state_.CurrentName();
  if (name != filledFor_ || types_->count() == 0) {
    filledFor_ = name;
    choices_ = TypeChoices(state_.editor);
    // Sorted, as the list shows them.
    std::sort(choices_.begin(), choices_.end(),
              [](const TypeChoice &a, const TypeChoice &b) { return a.name < b.name; });
    types_->clear();
    for (const TypeChoice &c : choices_) types_->addItem(Q(c.name), c.position);
    // PreselectTypeChoice returns a row of the sorted vector, which has the same order as the
    // combo box. The check guards against the 0 it returns for an empty list.
    if (!choices_.empty()) types_->setCurrentIndex(PreselectTypeChoice(choices_, name));
  }
  SetButtons(PSWIZB_BACK | PSWIZB_FINISH);
  return true;
}

// Pages 4 to 6 are alternatives to one another, so Back leads to the page with the three choices
// and not to the neighbour in the sheet.
int CBrokenTaWizStep4Dlg::OnWizardBack() {
  return PageOf(kPageRepair);
}

// Returning false tells that nothing was repaired. The index is -1 when the list is empty;
// otherwise the row's data is the type list position that the repair expects.
bool CBrokenTaWizStep4Dlg::OnWizardFinish() {
  if (types_->currentIndex() < 0) return false;
  return RepairTypingMismatch(state_.editor, state_.CurrentName(), types_->currentData().toInt());
}

CBrokenTaWizStep5Dlg::CBrokenTaWizStep5Dlg(ConsistencyState &state)
    : WizardPage(kPageImport, kCaption), state_(state) {
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Import from:"), this));
  list_ = new QTreeWidget(this);
  list_->setObjectName(QStringLiteral("1190"));
  list_->setHeaderLabels({QStringLiteral("MIB module")});
  list_->setRootIsDecorated(false);
  // Because the tree sorts its rows by module name, a row's place says nothing about its place in
  // found_; Search stores that index in the row.
  list_->setSortingEnabled(true);
  list_->sortByColumn(0, Qt::AscendingOrder);
  layout->addWidget(list_, 1);
  layout->addWidget(new QLabel(QStringLiteral("Description"), this));
  info_ = new QTextEdit(this);
  info_->setObjectName(QStringLiteral("1191"));
  info_->setReadOnly(true);
  info_->setMinimumWidth(420);
  layout->addWidget(info_, 2);
  refresh_ = new QPushButton(QStringLiteral("&Refresh"), this);
  layout->addWidget(refresh_, 0, Qt::AlignRight);
  connect(refresh_, &QPushButton::clicked, this, [this] { Refresh(); });
  connect(list_, &QTreeWidget::currentItemChanged, this, [this] { OnItemChanged(); });
  // The "No modules found" row can be double clicked too, hence the test of found_ before Finish
  // is pressed.
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] {
    if (!found_.empty() && Sheet() != nullptr) Sheet()->Button(kx::docview::ID_WIZFINISH)->click();
  });
}

// Unloads without a progress window, unlike UnloadModules, since the page it would belong to is
// being destroyed.
CBrokenTaWizStep5Dlg::~CBrokenTaWizStep5Dlg() {
  if (loaded_) UnloadRegisteredModules();
  loaded_ = false;
}

// Runs before the first OnActivate, so the modules are loaded by the time the first search starts.
void CBrokenTaWizStep5Dlg::OnInitDialog() {
  LoadModules();
  ShowNode(nullptr);
}

// The search has to follow the reload, because found_ holds nodes of the modules that were loaded
// before and they must be looked up again.
void CBrokenTaWizStep5Dlg::Refresh() {
  UnloadModules();
  LoadModules();
  Search();
}

// The progress window over the page while it loads, searches or unloads.
class CBrokenTaWizStep5Dlg::Progress {
 public:
  // The window is painted at once, so that it can be seen before the first step of a long task
  // reports back.
  Progress(QWidget *owner, int range, const char *text) : window_(owner) {
    window_.SetRange(range);
    window_.SetText(QString::fromUtf8(text));
    window_.Create();
    Pump(true);
  }
  void SetText(const char *text) {
    window_.SetText(QString::fromUtf8(text));
    Pump(true);
  }
  void Step(int position) {
    window_.SetPos(position);
    Pump(false);
  }
  dialogs::CProgressDlg &Window() { return window_; }

 private:
  // Paints the window now and then; user input waits until the work is done.
  void Pump(bool now) {
    // Limits painting to one pass in 40 ms, so that many quick steps do not slow the work down.
    // Steps 10 and 30 ms after the last pass are skipped, one after 45 ms is painted. A change of
    // text passes true and is painted at once.
    if (!now && since_.isValid() && since_.elapsed() < 40) return;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    since_.start();
  }
  dialogs::CProgressDlg window_;
  QElapsedTimer since_;
};

void CBrokenTaWizStep5Dlg::LoadModules() {
  // The range is the count of registered modules and two.
  range_ = static_cast<int>(RegisteredModuleNames().size()) + 2;
  Progress progress(this, range_, "Loading MIB modules...");
  if (onProgress) onProgress(progress.Window());
  LoadRegisteredModules([&progress](int index) { progress.Step(index); });
  loaded_ = true;
}

// The flag is cleared before the work begins, so a later call or the destructor does not unload a
// second time.
void CBrokenTaWizStep5Dlg::UnloadModules() {
  if (!loaded_) return;
  loaded_ = false;
  Progress progress(this, range_, "Unloading MIB modules...");
  if (onProgress) onProgress(progress.Window());
  UnloadRegisteredModules([&progress](int index) { progress.Step(index); });
}

// Looks for definitions of the current broken type in the loaded modules and lists the modules
// that have one. The module's own name is passed along to leave its own definitions out; it is
// empty when the root component has none.
void CBrokenTaWizStep5Dlg::Search() {
  // The rows go first, since they hold indexes into found_, which is about to be replaced.
  list_->clear();
  const CArborComponent *root = state_.editor.Tree().GetRootComponent();
  std::string own = root != nullptr && root->GetModuleName() != nullptr ? root->GetModuleName() : "";
  const bool v2 = state_.editor.Tree().GetSmiVersion() == kSmiV2;
  {
    // The window lives in this inner block, so it is gone before the list is filled.
    Progress progress(this, range_, "Searching for Type Assignments...");
    if (onProgress) onProgress(progress.Window());
    auto step = [&progress](int index) { progress.Step(index); };
    // False keeps the textual conventions out of this search. They are searched for separately
    // below, so that the window can change its text in between.
    found_ = SearchDefinitions(own, state_.CurrentName(), false, step);
    if (v2) {
      progress.SetText("Searching for TEXTUAL CONVENTIONs...");
      if (onProgress) onProgress(progress.Window());
      std::vector<FoundDefinition> conventions = SearchTextualConventions(own, state_.CurrentName(), step);
      // Conventions are placed after the type assignments; a module that has both appears in two
      // rows.
      found_.insert(found_.end(), conventions.begin(), conventions.end());
    }
  }
  for (size_t i = 0; i < found_.size(); ++i) {
    auto *item = new QTreeWidgetItem(list_);
    item->setText(0, Q(found_[i].module));
    item->setIcon(0, ModuleIcon());
    item->setData(0, Qt::UserRole, static_cast<int>(i));
  }
  if (found_.empty()) {
    // This row carries no index. OnItemChanged and OnWizardFinish test found_ for being empty
    // before they read one.
    auto *none = new QTreeWidgetItem(list_, {QStringLiteral("No modules found")});
    none->setIcon(0, ComponentIcon(12));
  }
  OnItemChanged();
}

// Searches again only when the name differs from the last one searched for, as a search walks
// whole enumerations of the vault. Refresh repeats it on demand.
bool CBrokenTaWizStep5Dlg::OnActivate() {
  std::string name = state_.CurrentName();
  if (name != searchedFor_) {
    searchedFor_ = name;
    Search();
  }
  // Needed when the search was skipped, because the buttons still have to be set for this page.
  OnItemChanged();
  return true;
}

// Finish is enabled only for a row that stands for a found definition. In other cases the pane
// shows "No information." and Finish is visible but disabled.
void CBrokenTaWizStep5Dlg::OnItemChanged() {
  QTreeWidgetItem *item = list_->currentItem();
  bool usable = item != nullptr && !found_.empty();
  ShowNode(usable ? found_[static_cast<size_t>(item->data(0, Qt::UserRole).toInt())].node : nullptr);
  SetButtons(PSWIZB_BACK | (usable ? PSWIZB_FINISH : PSWIZB_DISABLEDFINISH));
}

void CBrokenTaWizStep5Dlg::ShowNode(hVltNode node) {
  info_->clear();
  // Values stand at the first of three tab stops past the widest usual label,
  // measured in the pane's font as it is now.
  QFont bold = info_->document()->defaultFont();
  bold.setBold(true);
  const qreal x = QFontMetricsF(bold).horizontalAdvance(QStringLiteral("Composed syntax:"));
  const qreal stop = 1.05 * x;
  QTextBlockFormat block;
  // With a label width of 100 the stop is 105, and the tabs stand at 105, 131.25 and 196.875. A
  // label that reaches past the first tab has its value set at the next one.
  block.setTabPositions({QTextOption::Tab(stop, QTextOption::LeftTab),
                         QTextOption::Tab(1.25 * stop, QTextOption::LeftTab),
                         QTextOption::Tab(1.5 * 1.25 * stop, QTextOption::LeftTab)});
  QTextCursor cursor(info_->document());
  cursor.setBlockFormat(block);
  QTextCharFormat label;
  label.setFontWeight(QFont::Bold);
  QTextCharFormat plain;
  QTextCharFormat warning;
  warning.setForeground(QColor(0xC0, 0x00, 0x00));
  bool first = true;
  for (const NodeInfoLine &line : NodeInformation(node)) {
    // The document already has one block, so the first line uses it and no empty line appears at
    // the top. Later blocks receive the format explicitly to keep the tab stops.
    if (!first) cursor.insertBlock(block);
    first = false;
    // A warning without a value is a line of its own in the warning colour.
    cursor.insertText(Q(line.label), line.warning && line.value.empty() ? warning : label);
    if (line.value.empty()) continue;
    QString value = Q(line.value);
    // Line breaks within a value become line separators, so that the value stays in one block. The
    // pairs are reduced first; otherwise a carriage return would be left before each separator.
    value.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(QLatin1Char('\n'), QChar::LineSeparator);
    cursor.insertText(QStringLiteral("\t"), plain);
    cursor.insertText(value, line.warning ? warning : plain);
  }
  // Shows the top of the text, whatever was scrolled to for the node before.
  info_->moveCursor(QTextCursor::Start);
}

int CBrokenTaWizStep5Dlg::OnWizardBack() {
  return PageOf(kPageRepair);
}

// Reads the definition through the index stored in the row. The same test as in OnItemChanged
// keeps the placeholder row from being used as one.
bool CBrokenTaWizStep5Dlg::OnWizardFinish() {
  QTreeWidgetItem *item = list_->currentItem();
  if (item == nullptr || found_.empty()) return false;
  return RepairImportDefinition(state_.editor, state_.CurrentName(),
                                found_[static_cast<size_t>(item->data(0, Qt::UserRole).toInt())]);
}

// The forms of page 6 work on the wizard's document; their SYNTAX button
// opens the SYNTAX dialog over the broken item.
class CBrokenTaWizStep6Dlg::FormHostOfPage : public forms::FormHost {
 public:
  FormHostOfPage(ConsistencyState &state, QWidget *parent)
      : state_(state),
        dialogs_(
            [this] {
              // Evaluated whenever a dialog asks for it, so the dialogs work on the item chosen at
              // that time and not on the one at construction.
              return clauses::ClauseView{&state_.editor, state_.current};
            },
            parent) {}
  TreeEditor *HostEditor() override { return &state_.editor; }
  forms::FormDialogs *Dialogs() override { return &dialogs_; }

 private:
  ConsistencyState &state_;
  clauses::ClauseFormDialogs dialogs_;
};

CBrokenTaWizStep6Dlg::CBrokenTaWizStep6Dlg(ConsistencyState &state)
    : WizardPage(kPageDefine, kCaption), state_(state), host_(std::make_unique<FormHostOfPage>(state, this)) {
  auto *layout = new QVBoxLayout(this);
  auto *row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("Define as:"), this));
  defineAs_ = new QComboBox(this);
  defineAs_->setObjectName(QStringLiteral("1193"));
  defineAs_->addItems({QStringLiteral("Type assignment"), QStringLiteral("Textual convention")});
  row->addWidget(defineAs_, 1);
  layout->addLayout(row);
  group_ = new QGroupBox(this);
  group_->setObjectName(QStringLiteral("1194"));
  // The layout installs itself in the group box; OnInitDialog reaches it later through
  // group_->layout().
  new QVBoxLayout(group_);
  layout->addWidget(group_, 1);
  connect(defineAs_, &QComboBox::currentIndexChanged, this, [this](int index) { ShowForm(index); });
}

// Left to Qt, the forms would be deleted as children in the base class destructor, after the
// members newTc_ and host_ they use.
CBrokenTaWizStep6Dlg::~CBrokenTaWizStep6Dlg() {
  // The forms go before the textual convention they may show.
  delete typeForm_;
  delete tcForm_;
}

// Null until OnInitDialog has made the forms, which OnWizardFinish checks for.
forms::CMibFormBaseView *CBrokenTaWizStep6Dlg::ShownForm() const {
  if (tcForm_ != nullptr && defineAs_->currentIndex() == 1) return tcForm_;
  return typeForm_;
}

// Makes the forms without a component; ShowComponents supplies it at activation. The textual
// convention form exists for SMIv2 only, so the rest of the page has to allow for a null tcForm_.
void CBrokenTaWizStep6Dlg::OnInitDialog() {
  const bool v2 = state_.editor.Tree().GetSmiVersion() == kSmiV2;
  auto place = [this](forms::CMibFormBaseView *form) {
    kx::docview::SetControlId(form, 1194);
    form->Model().SetEmbedded(true);
    // The wizard's Finish applies the form: it has no buttons of its own.
    if (form->ApplyButton() != nullptr) form->ApplyButton()->hide();
    if (form->CancelButton() != nullptr) form->CancelButton()->hide();
    group_->layout()->addWidget(form);
    form->hide();
  };
  typeForm_ = new forms::CMibFormTypeAssignmentView(*host_, kNoItem, group_);
  place(typeForm_);
  if (v2) {
    tcForm_ = new forms::CMibFormTCView(*host_, kNoItem, group_);
    place(tcForm_);
    newTc_ = CreateComponent(kKindTextualConvention, kCreationDefined, kFormViewFromKind);
  }
  const bool offered = v2 && newTc_ != nullptr;
  if (!offered) {
    // Leaves a single entry, so index 0 means a type assignment in both cases.
    defineAs_->clear();
    defineAs_->addItem(QStringLiteral("Type assignment"));
  }
  defineAs_->setEnabled(offered);
  // The signal is held back and ShowForm called directly, because setCurrentIndex would send none
  // if the index were already the right one.
  QSignalBlocker quiet(defineAs_);
  defineAs_->setCurrentIndex(offered ? 1 : 0);
  ShowForm(defineAs_->currentIndex());
}

void CBrokenTaWizStep6Dlg::ShowForm(int index) {
  // Guards against a change of the combo box before the forms exist.
  if (typeForm_ == nullptr) return;
  const bool tc = index == 1 && tcForm_ != nullptr;
  typeForm_->setVisible(!tc);
  if (tcForm_ != nullptr) tcForm_->setVisible(tc);
}

// Connects both forms with the broken item. The type form edits the broken component itself, while
// the convention form edits newTc_, a separate component that this page owns until Finish.
void CBrokenTaWizStep6Dlg::ShowComponents() {
  ComponentTree &tree = state_.editor.Tree();
  CComponentNode *broken = tree.GetTreeItemComponent(state_.current);
  typeForm_->SetComponent(state_.current, broken);
  typeForm_->Refresh();
  typeForm_->SetDirty(true);
  if (tcForm_ != nullptr && newTc_ != nullptr) {
    // The form lets go of the old convention before it is replaced.
    tcForm_->SetComponent(kNoItem, nullptr);
    if (broken != nullptr) {
      // If no new convention can be made, the one at hand is kept, so the form still gets a
      // component.
      if (std::unique_ptr<CComponentNode> made = MakeTextualConventionFor(*broken)) newTc_ = std::move(made);
    }
    tcForm_->SetComponent(state_.current, newTc_.get());
    tcForm_->Refresh();
    tcForm_->SetDirty(true);
  }
}

// The forms are filled again only for another item, so entries made here are kept when the user
// goes back and returns.
bool CBrokenTaWizStep6Dlg::OnActivate() {
  if (state_.current != filledFor_ && typeForm_ != nullptr) {
    filledFor_ = state_.current;
    ShowComponents();
  }
  SetButtons(PSWIZB_BACK | PSWIZB_FINISH);
  return true;
}

int CBrokenTaWizStep6Dlg::OnWizardBack() {
  return PageOf(kPageRepair);
}

// Lets the visible form apply its fields and then has RepairDefineType place the result. The form
// may rename the type, so later steps have to use the applied name.
bool CBrokenTaWizStep6Dlg::OnWizardFinish() {
  forms::CMibFormBaseView *form = ShownForm();
  if (form == nullptr || form->Component() == nullptr || state_.editor.Document().BrokenInfo() == nullptr)
    return false;
  // The form renames the type through its entry in the type list: a broken
  // type without a SYNTAX has none, so it gets one while the form applies.
  ComponentTree &tree = state_.editor.Tree();
  const std::string old = form->Component()->GetName();
  const bool entryMade = tree.FindBaseTypeIndex(old) < 0;
  // Number 0 only holds the place until the form has applied; the real base type is entered below.
  if (entryMade) tree.AddTypeEntry(old, 0);
  // The form applies its fields as Enter does; a refusal keeps the page.
  form->SetDirty(true);
  const bool applied = form->OnFormKey(forms::kFormKeyApply);
  // The name the form applied: it renamed the broken item, its type entry and its record.
  const std::string name = applied ? form->Model().fields.name : old;
  // Settles the temporary entry, after a refusal too. If "Foo" had no entry and was renamed "Bar",
  // the entry is now "Bar": it receives the base type of the SYNTAX, or is removed when there is
  // still no SYNTAX.
  if (entryMade) {
    if (const CSyntax *syntax = TypeSyntaxOf(form->Component()))
      tree.SetTypeEntryNumber(tree.FindBaseTypeIndex(name), syntax->GetBaseType());
    else
      tree.RemoveTypeEntry(name);
  }
  if (!applied) return false;
  const bool tc = form == tcForm_;
  std::unique_ptr<CComponentNode> placed;
  if (tc) {
    // Ownership passes from the page to placed and then to the repair. A null placed tells
    // RepairDefineType to make a type assignment.
    placed = std::move(newTc_);
    placed->SetName(name.c_str());
  } else if (tcForm_ != nullptr) {
    // The hidden form still shows newTc_, which is destroyed below, so it has to let go of it
    // here.
    tcForm_->SetComponent(kNoItem, nullptr);
  }
  if (!RepairDefineType(state_.editor, name, std::move(placed))) return false;
  // With no item recorded, a later activation for a chosen item fills the forms afresh.
  filledFor_ = kNoItem;
  newTc_.reset();
  return true;
}

// ---------------------------------------------------------------------------

CBrokenTaWizard::CBrokenTaWizard(QWidget *parent, TreeEditor &editor, ItemId start)
    : WizardSheet(QString::fromUtf8(kCaption), parent, start != kNoItem ? 2 : 0), state{editor, start} {
  // The pages hold references to the state member, which the initialiser list sets up before them.
  // When a start item is given, the sheet opens at index 2, the choice of repairs, and skips the
  // welcome and the list.
  step1 = new CBrokenTaWizStep1Dlg;
  step2 = new CBrokenTaWizStep2Dlg(state);
  step3 = new CBrokenTaWizStep3Dlg;
  step4 = new CBrokenTaWizStep4Dlg(state);
  step5 = new CBrokenTaWizStep5Dlg(state);
  step6 = new CBrokenTaWizStep6Dlg(state);
  // The order here sets the sheet indexes 0 to 5, on which the start index 2 relies. Jumps between
  // pages go by dialog number instead.
  for (WizardPage *page : std::initializer_list<WizardPage *>{step1, step2, step3, step4, step5, step6}) {
    page->setParent(this);
    AddPage(page);
  }
}

// Deleting the pages in the body also matters for state: as a member it is destroyed after the
// body, but before the base class would delete its child widgets.
CBrokenTaWizard::~CBrokenTaWizard() {
  // The pages go first: page 5 releases the modules it loaded.
  for (int i = GetPageCount() - 1; i >= 0; --i) delete GetPage(i);
}

}  // namespace forge

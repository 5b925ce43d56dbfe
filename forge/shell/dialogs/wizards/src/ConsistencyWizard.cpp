#include "forgewizards/ConsistencyWizard.h"

#include <QButtonGroup>
#include <algorithm>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "forgemodel/BrokenMibInfo.h"
#include "kxdocview/CommandIds.h"
#include "forgemodel/ComponentFactory.h"
#include "forgemodel/ComponentTree.h"
#include "forgemodel/ForgeDocument.h"
#include "forgemodel/TypeComponents.h"
#include "forgemodel/VaultLookups.h"
#include "forgetree/TreeEditor.h"
#include "mibhelpers/NodeInfo.h"

namespace forge {

using kx::docview::PSWIZB_BACK;
using kx::docview::PSWIZB_DISABLEDFINISH;
using kx::docview::PSWIZB_FINISH;
using kx::docview::PSWIZB_NEXT;

namespace {

constexpr const char *kCaption = "SMI Consistency Wizard";

QString Q(const std::string &text) { return QString::fromStdString(text); }

QLabel *Text(const char *text, QWidget *parent, bool bold = false) {
  auto *label = new QLabel(QString::fromUtf8(text), parent);
  label->setWordWrap(true);
  if (bold) {
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
  }
  return label;
}

void Add(std::vector<NodeInfoLine> &lines, const char *label, const mibhelpers::NodeText &text, bool warn = false) {
  if (text.ok) lines.push_back(NodeInfoLine{label, text.text, warn});
}

std::string NeighbourName(hVltNode node) { return node != nullptr ? GetVaultNodeString(node, VLT_ITEM_NAME) : ""; }

}  // namespace

std::string ConsistencyState::CurrentName() const {
  const CComponentNode *component = editor.Tree().GetTreeItemComponent(current);
  return component != nullptr ? component->GetName() : std::string();
}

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
  bool usual = status.text == "mandatory" || status.text == "optional" || status.text == "current";
  Add(lines, "Status:", status, !usual);
  Add(lines, "Max access:", FormatNodeMaxAccess(node));
  bool goodDate = true;
  NodeText updated = FormatLastUpdated(node, &goodDate);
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
  Add(lines, "Description:", FormatNodeDescription(node));
  Add(lines, "Comment:", FormatNodeComment(node));
  return lines;
}

// ---------------------------------------------------------------------------

CBrokenTaWizStep1Dlg::CBrokenTaWizStep1Dlg() : WizardPage(kPageWelcomeTa, kCaption) {
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(Text("Welcome to the SMI Consistency Wizard!", this, true));
  layout->addWidget(Text("The MIB module holds type assignments that could not be resolved when its source was "
                         "compiled. This wizard repairs them one at a time: a mistyped name, a missing import or a "
                         "type that the module has to define itself.",
                         this));
  layout->addStretch();
  layout->addWidget(Text("To continue, click Next.", this));
}

bool CBrokenTaWizStep1Dlg::OnActivate() {
  SetButtons(PSWIZB_NEXT);
  return true;
}

CBrokenTaWizStep2Dlg::CBrokenTaWizStep2Dlg(ConsistencyState &state)
    : WizardPage(kPageChooseTa, kCaption), state_(state) {
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(Text("Please select the broken Type Assignment that will be repaired.", this));
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("1181"));
  layout->addWidget(list_);
  connect(list_, &QListWidget::currentRowChanged, this, [this] { OnItemChanged(); });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] {
    if (Sheet() != nullptr && list_->currentItem() != nullptr) Sheet()->Button(kx::docview::ID_WIZNEXT)->click();
  });
}

void CBrokenTaWizStep2Dlg::OnInitDialog() {
  list_->clear();
  QListWidgetItem *selected = nullptr;
  for (ItemId item : BrokenTypeItems(state_.editor.Tree())) {
    auto *row = new QListWidgetItem(Q(state_.editor.Tree().GetTreeItemComponent(item)->GetName()));
    row->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(item));
    list_->insertItem(0, row);
    if (item == state_.current) selected = row;
  }
  if (selected != nullptr) list_->setCurrentItem(selected);
}

void CBrokenTaWizStep2Dlg::OnItemChanged() {
  QListWidgetItem *row = list_->currentItem();
  if (row != nullptr) state_.current = row->data(Qt::UserRole).toULongLong();
  SetButtons(PSWIZB_BACK | (row != nullptr ? PSWIZB_NEXT : 0));
}

bool CBrokenTaWizStep2Dlg::OnActivate() {
  OnItemChanged();
  return true;
}

CBrokenTaWizStep3Dlg::CBrokenTaWizStep3Dlg() : WizardPage(kPageRepair, kCaption) {
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(
      Text("This wizard offers the below listed actions that can repair inconsistencies. Please select an action "
           "with which the selected MIB module will be repaired.",
           this));
  choice_ = new QButtonGroup(this);
  const struct {
    const char *button, *text;
    int id;
  } choices[] = {
      {"&Typing mismatch.", "A typing error occurred within a MIB module source file. Specify a correct value.", 0},
      {"&Find import module.",
       "The specified node was not imported. Choose a valid native MIB module to import from.", 1},
      {"&Define a new type.", "Define a new definition for this type.", 2},
  };
  for (const auto &c : choices) {
    auto *button = new QRadioButton(QString::fromUtf8(c.button), this);
    choice_->addButton(button, c.id);
    layout->addWidget(button);
    auto *text = Text(c.text, this);
    text->setContentsMargins(20, 0, 0, 6);
    layout->addWidget(text);
  }
  layout->addStretch();
  choice_->button(1)->setChecked(true);
}

bool CBrokenTaWizStep3Dlg::OnActivate() {
  SetButtons(PSWIZB_BACK | PSWIZB_NEXT);
  return true;
}

int CBrokenTaWizStep3Dlg::OnWizardNext() {
  static const int kPages[] = {kPageMismatch, kPageImport, kPageDefine};
  int id = choice_->checkedId();
  return id >= 0 && id < 3 ? PageOf(kPages[id]) : kStay;
}

int CBrokenTaWizStep3Dlg::OnWizardBack() { return PageOf(kPageChooseTa); }

CBrokenTaWizStep4Dlg::CBrokenTaWizStep4Dlg(ConsistencyState &state)
    : WizardPage(kPageMismatch, kCaption), state_(state) {
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(Text("The selected broken Type Assignment was created because of a typing error within the MIB "
                         "module source. In order to repair the selected Type Assignment, choose a valid SNMP type "
                         "from the list.",
                         this));
  layout->addWidget(Text("Please choose a valid SNMP type from the list.", this));
  types_ = new QComboBox(this);
  types_->setObjectName(QStringLiteral("1186"));
  layout->addWidget(types_);
  layout->addStretch();
}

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
    if (!choices_.empty()) types_->setCurrentIndex(PreselectTypeChoice(choices_, name));
  }
  SetButtons(PSWIZB_BACK | PSWIZB_FINISH);
  return true;
}

int CBrokenTaWizStep4Dlg::OnWizardBack() { return PageOf(kPageRepair); }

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
  list_->setSortingEnabled(true);
  list_->sortByColumn(0, Qt::AscendingOrder);
  layout->addWidget(list_, 1);
  layout->addWidget(new QLabel(QStringLiteral("Description"), this));
  info_ = new QTextEdit(this);
  info_->setObjectName(QStringLiteral("1191"));
  info_->setReadOnly(true);
  info_->setTabStopDistance(120);
  layout->addWidget(info_, 2);
  auto *refresh = new QPushButton(QStringLiteral("&Refresh"), this);
  layout->addWidget(refresh, 0, Qt::AlignRight);
  connect(refresh, &QPushButton::clicked, this, [this] { Refresh(); });
  connect(list_, &QTreeWidget::currentItemChanged, this, [this] { OnItemChanged(); });
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] {
    if (!found_.empty() && Sheet() != nullptr) Sheet()->Button(kx::docview::ID_WIZFINISH)->click();
  });
}

CBrokenTaWizStep5Dlg::~CBrokenTaWizStep5Dlg() {
  if (loaded_) UnloadRegisteredModules();
}

void CBrokenTaWizStep5Dlg::OnInitDialog() {
  LoadRegisteredModules();
  loaded_ = true;
  ShowNode(nullptr);
}

void CBrokenTaWizStep5Dlg::Refresh() {
  if (loaded_) UnloadRegisteredModules();
  LoadRegisteredModules();
  loaded_ = true;
  Search();
}

void CBrokenTaWizStep5Dlg::Search() {
  list_->clear();
  const CArborComponent *root = state_.editor.Tree().GetRootComponent();
  std::string own = root != nullptr && root->GetModuleName() != nullptr ? root->GetModuleName() : "";
  found_ = SearchDefinitions(own, state_.CurrentName(), state_.editor.Tree().GetSmiVersion() == kSmiV2);
  for (size_t i = 0; i < found_.size(); ++i) {
    auto *item = new QTreeWidgetItem(list_);
    item->setText(0, Q(found_[i].module));
    item->setData(0, Qt::UserRole, static_cast<int>(i));
  }
  if (found_.empty()) new QTreeWidgetItem(list_, {QStringLiteral("No modules found")});
  OnItemChanged();
}

bool CBrokenTaWizStep5Dlg::OnActivate() {
  std::string name = state_.CurrentName();
  if (name != searchedFor_) {
    searchedFor_ = name;
    Search();
  }
  OnItemChanged();
  return true;
}

void CBrokenTaWizStep5Dlg::OnItemChanged() {
  QTreeWidgetItem *item = list_->currentItem();
  bool usable = item != nullptr && !found_.empty();
  ShowNode(usable ? found_[static_cast<size_t>(item->data(0, Qt::UserRole).toInt())].node : nullptr);
  SetButtons(PSWIZB_BACK | (usable ? PSWIZB_FINISH : PSWIZB_DISABLEDFINISH));
}

void CBrokenTaWizStep5Dlg::ShowNode(hVltNode node) {
  info_->clear();
  QString html;
  for (const NodeInfoLine &line : NodeInformation(node)) {
    QString value = Q(line.value).toHtmlEscaped().replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    value.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    if (line.warning) value = QStringLiteral("<span style=\"color:#c00000\">%1</span>").arg(value);
    html += QStringLiteral("<b>%1</b>&nbsp;%2<br>").arg(Q(line.label).toHtmlEscaped(), value);
  }
  info_->setHtml(html);
}

int CBrokenTaWizStep5Dlg::OnWizardBack() { return PageOf(kPageRepair); }

bool CBrokenTaWizStep5Dlg::OnWizardFinish() {
  QTreeWidgetItem *item = list_->currentItem();
  if (item == nullptr || found_.empty()) return false;
  return RepairImportDefinition(state_.editor, state_.CurrentName(),
                                found_[static_cast<size_t>(item->data(0, Qt::UserRole).toInt())]);
}

CBrokenTaWizStep6Dlg::CBrokenTaWizStep6Dlg(ConsistencyState &state)
    : WizardPage(kPageDefine, kCaption), state_(state) {
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Define as:"), this));
  defineAs_ = new QComboBox(this);
  defineAs_->setObjectName(QStringLiteral("1193"));
  defineAs_->addItems({QStringLiteral("Type assignment"), QStringLiteral("Textual convention")});
  layout->addWidget(defineAs_);
  auto *group = new QGroupBox(this);
  group->setObjectName(QStringLiteral("1194"));
  auto *inner = new QVBoxLayout(group);
  inner->addWidget(new QLabel(QStringLiteral("Name:"), group));
  name_ = new QLineEdit(group);
  inner->addWidget(name_);
  inner->addWidget(new QLabel(QStringLiteral("SYNTAX:"), group));
  syntax_ = new QPlainTextEdit(group);
  syntax_->setReadOnly(true);
  inner->addWidget(syntax_);
  layout->addWidget(group, 1);
}

void CBrokenTaWizStep6Dlg::OnInitDialog() {
  bool v2 = state_.editor.Tree().GetSmiVersion() == kSmiV2;
  if (!v2) {
    defineAs_->clear();
    defineAs_->addItem(QStringLiteral("Type assignment"));
  }
  defineAs_->setEnabled(v2);
  defineAs_->setCurrentIndex(v2 ? 1 : 0);
}

bool CBrokenTaWizStep6Dlg::OnActivate() {
  std::string name = state_.CurrentName();
  if (name != filledFor_) {
    filledFor_ = name;
    name_->setText(Q(name));
    const auto *type = ComponentAs<CTypeAssignmentComponent>(state_.editor.Tree().GetTreeItemComponent(state_.current));
    syntax_->setPlainText(type != nullptr && type->GetSyntax() != nullptr ? Q(type->GetSyntax()->TypeName()) : "");
  }
  SetButtons(PSWIZB_BACK | PSWIZB_FINISH);
  return true;
}

int CBrokenTaWizStep6Dlg::OnWizardBack() { return PageOf(kPageRepair); }

bool CBrokenTaWizStep6Dlg::OnWizardFinish() {
  std::string old = state_.CurrentName();
  std::string name = name_->text().trimmed().toStdString();
  ComponentTree &tree = state_.editor.Tree();
  CBrokenMibInfo *broken = state_.editor.Document().BrokenInfo();
  if (name.empty() || broken == nullptr) return false;
  if (name != old) {
    // A new name renames the type entry and the record with the item.
    if (tree.FindItemByName(name.c_str()) != kNoItem || !tree.RenameItem(state_.current, name.c_str()))
      return false;
    tree.SetTypeEntryName(tree.FindBaseTypeIndex(old), name);
    broken->RenameType(old.c_str(), name.c_str());
  }
  std::unique_ptr<CComponentNode> tc;
  if (defineAs_->currentText() == QStringLiteral("Textual convention")) {
    tc = MakeTextualConventionFor(*tree.GetTreeItemComponent(state_.current));
    if (!tc) return false;
  }
  return RepairDefineType(state_.editor, name, std::move(tc));
}

// ---------------------------------------------------------------------------

CBrokenTaWizard::CBrokenTaWizard(QWidget *parent, TreeEditor &editor, ItemId start)
    : WizardSheet(QString::fromUtf8(kCaption), parent, start != kNoItem ? 2 : 0), state{editor, start} {
  step1 = new CBrokenTaWizStep1Dlg;
  step2 = new CBrokenTaWizStep2Dlg(state);
  step3 = new CBrokenTaWizStep3Dlg;
  step4 = new CBrokenTaWizStep4Dlg(state);
  step5 = new CBrokenTaWizStep5Dlg(state);
  step6 = new CBrokenTaWizStep6Dlg(state);
  for (WizardPage *page : std::initializer_list<WizardPage *>{step1, step2, step3, step4, step5, step6}) {
    page->setParent(this);
    AddPage(page);
  }
}

CBrokenTaWizard::~CBrokenTaWizard() {
  // The pages go first: page 5 releases the modules it loaded.
  for (int i = GetPageCount() - 1; i >= 0; --i) delete GetPage(i);
}

}  // namespace forge

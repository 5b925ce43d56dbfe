// The row-creation window: the columns of a table's entry as a list whose
// values the user types, an instance, a RowStatus choice, and one Set that
// creates the row.
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <regex>

#include "common/MibNodeHelpers.h"
#include "common/MonitorTracing.h"
#include "common/QueryMainWindow.h"
#include "common/ValueRendering.h"
#include "main/FormMibSetEx.h"
#include "mibnode/MibNodeTools.h"
#include "query/AgentProfile.h"
#include "query/SnmpQuery.h"
#include "querygui/Agent.h"
#include "vault/vault.h"

namespace {

enum : int { kColumnObject = 0, kColumnSyntax = 1, kColumnAccess = 2, kColumnValue = 3 };

std::string NodeString(hVltNode node, int item) {
  char buffer[1024] = {};
  DWORD length = sizeof buffer - 1;
  if (!VltGetNodeString(node, item, &length, buffer)) return {};
  return std::string(buffer, strnlen(buffer, sizeof buffer - 1));
}

// The number of an enumeration label such as "createAndGo(4)"; the text
// itself otherwise.
std::string ValueText(const std::string &text) {
  static const std::regex labelled(R"(^\s*[A-Za-z][A-Za-z0-9-]*\s*\(\s*(-?[0-9]+)\s*\)\s*$)");
  std::smatch m;
  return std::regex_match(text, m, labelled) ? m[1].str() : text;
}

}  // namespace

bool RowCreationColumns(const std::string &nodeOid, std::string *entryName,
                        std::vector<TRowColumn> *columns) {
  columns->clear();
  hVltNode node = nodeOid.empty() ? nullptr : FindMibNodeForOidText(nodeOid);
  // Up from a column (or below) to its entry, down from a table to its entry.
  while (node && !IsTableEntryNode(node) && !IsTableNode(node)) node = VltFindNodeParent(node);
  if (node && IsTableNode(node)) node = VltFindNodeChild(node);
  if (!node || !IsTableEntryNode(node)) return false;
  *entryName = MibNodeName(node);
  for (hVltNode c = VltFindNodeChild(node); c; c = VltFindNodeNextSibling(c)) {
    LONG access = 0;
    if (MibNodeKind(c) != VLT_TYPE_OBJECT_TYPE || VltGetNodeInt(c, VLT_ITEM_ACCESS, &access) != 1) continue;
    if (access != 2 && access != 5) continue;
    TRowColumn column;
    column.name = MibNodeName(c);
    column.oid = MibNodeOidText(c);
    column.syntaxName = NodeString(c, VLT_ITEM_SYNTAX);
    column.syntax = static_cast<unsigned>(MibNodeSyntax(c));
    column.access = static_cast<int>(access);
    columns->push_back(std::move(column));
  }
  return !columns->empty();
}

TFormMibSetEx::TFormMibSetEx(QWidget *parent)
    : QWidget(parent, Qt::Window),
      ap(std::make_unique<TAgentProfile>()),
      Agent(std::make_unique<TAgent>(this)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("FormMibSetEx"));
  setWindowTitle(QStringLiteral("Set"));
  auto *layout = new QVBoxLayout(this);
  PanelToolBar = new QWidget(this);
  auto *bar = new QHBoxLayout(PanelToolBar);
  bar->setContentsMargins(0, 0, 0, 0);
  auto *agentLabel = new QLabel(QStringLiteral("A&gent:"), PanelToolBar);
  bar->addWidget(agentLabel);
  ComboBoxRSnmpAgent = new QComboBox(PanelToolBar);
  agentLabel->setBuddy(ComboBoxRSnmpAgent);
  ComboBoxRSnmpAgent->setEditable(true);
  ComboBoxRSnmpAgent->setCompleter(nullptr);
  ComboBoxRSnmpAgent->setMinimumWidth(140);
  bar->addWidget(ComboBoxRSnmpAgent, 1);
  auto *instanceLabel = new QLabel(QStringLiteral("&Instance:"), PanelToolBar);
  bar->addWidget(instanceLabel);
  EditInstance = new QLineEdit(PanelToolBar);
  EditInstance->setObjectName(QStringLiteral("EditInstance"));
  EditInstance->setMinimumWidth(180);
  instanceLabel->setBuddy(EditInstance);
  bar->addWidget(EditInstance, 1);
  auto *statusLabel = new QLabel(QStringLiteral("&Row status:"), PanelToolBar);
  bar->addWidget(statusLabel);
  ComboBoxRowStatus = new QComboBox(PanelToolBar);
  ComboBoxRowStatus->addItem(QStringLiteral("createAndGo(4)"), kRowStatusCreateAndGo);
  ComboBoxRowStatus->addItem(QStringLiteral("createAndWait(5)"), kRowStatusCreateAndWait);
  statusLabel->setBuddy(ComboBoxRowStatus);
  bar->addWidget(ComboBoxRowStatus);
  ButtonSet = new QPushButton(QStringLiteral("&Set"), PanelToolBar);
  bar->addWidget(ButtonSet);
  layout->addWidget(PanelToolBar);
  ListViewColumns = new QTreeWidget(this);
  ListViewColumns->setObjectName(QStringLiteral("ListViewColumns"));
  ListViewColumns->setHeaderLabels({QStringLiteral("Object"), QStringLiteral("Syntax"),
                                    QStringLiteral("Access"), QStringLiteral("Value")});
  ListViewColumns->setRootIsDecorated(false);
  ListViewColumns->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::SelectedClicked);
  ListViewColumns->header()->setStretchLastSection(true);
  layout->addWidget(ListViewColumns, 1);
  StatusBar1 = new QStatusBar(this);
  StatusBar1->setSizeGripEnabled(false);
  layout->addWidget(StatusBar1);
  connect(ButtonSet, &QPushButton::clicked, this, [this] { (void)ButtonSetClick(); });
  connect(ComboBoxRowStatus, &QComboBox::currentIndexChanged, this, [this] {
    for (int i = 0; i < ListViewColumns->topLevelItemCount(); ++i)
      if (columns_[static_cast<size_t>(i)].IsRowStatus())
        ListViewColumns->topLevelItem(i)->setText(kColumnValue, ComboBoxRowStatus->currentText());
  });
  resize(620, 320);
  Status("Ready.");
}

TFormMibSetEx::~TFormMibSetEx() {
  CancelPending();
}

void TFormMibSetEx::SetMibNode(const std::string &oidText) {
  ComboBoxRSnmpAgent->setEditText(QString::fromStdString(ap->sFAgentAddress));
  ListViewColumns->clear();
  if (!RowCreationColumns(oidText, &entryName_, &columns_)) {
    columns_.clear();
    entryName_.clear();
    setWindowTitle(QStringLiteral("Set"));
    Status("No table row can be created here.");
    ButtonSet->setEnabled(false);
    return;
  }
  setWindowTitle(QStringLiteral("Set - ") + QString::fromStdString(entryName_));
  for (const TRowColumn &c : columns_) {
    auto *item = new QTreeWidgetItem({QString::fromStdString(c.name), QString::fromStdString(c.syntaxName),
                                      QString::fromUtf8(c.access == 5 ? "read-create" : "read-write")});
    if (c.IsRowStatus())
      item->setText(kColumnValue, ComboBoxRowStatus->currentText());
    else
      item->setFlags(item->flags() | Qt::ItemIsEditable);
    ListViewColumns->addTopLevelItem(item);
  }
  for (int column : {kColumnObject, kColumnSyntax, kColumnAccess})
    ListViewColumns->resizeColumnToContents(column);
  ButtonSet->setEnabled(true);
  Status("Ready.");
}

bool TFormMibSetEx::SetColumnValue(const std::string &name, const std::string &value) {
  for (size_t i = 0; i < columns_.size(); ++i)
    if (columns_[i].name == name && !columns_[i].IsRowStatus()) {
      ListViewColumns->topLevelItem(static_cast<int>(i))
          ->setText(kColumnValue, QString::fromStdString(value));
      return true;
    }
  return false;
}

void TFormMibSetEx::SetInstance(const std::string &instance) {
  EditInstance->setText(QString::fromStdString(instance));
}

void TFormMibSetEx::SetRowStatus(int status) {
  const int at = ComboBoxRowStatus->findData(status);
  if (at >= 0) ComboBoxRowStatus->setCurrentIndex(at);
}

std::string TFormMibSetEx::StatusText() const {
  return StatusBar1->currentMessage().toStdString();
}

void TFormMibSetEx::Status(const std::string &text) {
  StatusBar1->showMessage(QString::fromStdString(text));
}

void TFormMibSetEx::CancelPending() {
  if (pending_ && pending_->nSignature == kSnmpQuerySignature) {
    pending_->SnmpCancelQuery();
    delete pending_;
  }
  pending_ = nullptr;
}

void TFormMibSetEx::Finish(TSnmpQuery *q, const std::string &status) {
  q->SetDestroyPostponed(true);
  if (pending_ != q) return;
  pending_ = nullptr;
  Status(status);
  ButtonSet->setEnabled(true);
}

bool TFormMibSetEx::ButtonSetClick() {
  const std::string instance = EditInstance->text().trimmed().toStdString();
  const bool instanceOk = std::regex_match(instance, std::regex(R"([0-9]+(\.[0-9]+)*)"));
  if (columns_.empty() || !instanceOk) {
    Status(columns_.empty() ? "No table row can be created here." : "Instance not set.");
    return false;
  }
  const auto rowStatus = std::to_string(ComboBoxRowStatus->currentData().toInt());
  std::vector<std::unique_ptr<TSetInput>> inputs;
  for (size_t i = 0; i < columns_.size(); ++i) {
    const TRowColumn &c = columns_[i];
    // Blanks around a number are dropped; the octets of a string are sent
    // as typed, blanks included.
    const QString cell = ListViewColumns->topLevelItem(static_cast<int>(i))->text(kColumnValue);
    const bool octets =
        c.syntax == SNMP_SYNTAX_OCTETS || c.syntax == SNMP_SYNTAX_OPAQUE || c.syntax == SNMP_SYNTAX_NSAPADDR;
    const std::string typed = (octets ? cell : cell.trimmed()).toStdString();
    // An enumeration's "label(n)" stands for its number; other syntaxes take the text as typed.
    const std::string text = c.IsRowStatus()               ? rowStatus
                             : c.syntax == SNMP_SYNTAX_INT ? ValueText(typed)
                                                           : typed;
    if (text.empty()) continue;
    auto input = std::make_unique<TSetInput>();
    CheckSetInput(SyntaxRadioForCode(c.syntax), text, c.oid + "." + instance, input.get());
    if (!input->ok) {
      Status(c.name + ": " + input->status);
      return false;
    }
    inputs.push_back(std::move(input));
  }
  CancelPending();
  auto *q = new TSnmpQuery();
  q->SetAgentProfileData(*ap);
  q->sFRemoteAddress = ComboBoxRSnmpAgent->currentText().toStdString();
  q->nFSnmpOperation = SNMP_PDU_SET;
  q->FOnSnmpSuccess = [this](TSnmpQuery *s, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                             HSNMP_PDU, HSNMP_VBL) { Finish(s, "Success."); };
  q->FOnSnmpProtocolError = [this](TSnmpQuery *s, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                   HSNMP_PDU, HSNMP_VBL, int32_t status,
                                   int32_t) { Finish(s, "Error: " + SnmpErrorStatusText(status)); };
  q->FOnSnmpProtocolReport = [this](TSnmpQuery *s, HSNMP_SESSION, HSNMP_ENTITY, HSNMP_ENTITY, HSNMP_CONTEXT,
                                    HSNMP_PDU, HSNMP_VBL, int32_t,
                                    int32_t) { Finish(s, "SNMPv3 report received from remote agent."); };
  q->FOnSnmpTimeout = [this](TSnmpQuery *s) { Finish(s, "Request timed out."); };
  q->FOnSnmpError = [this](TSnmpQuery *s) { Finish(s, "Set error."); };
  q->MonitorHook = TracedMonitorHook("MonitorTraceSetWindows", true);
  (void)q->SnmpInitConnection();
  // The write community replaces the read community of SNMPv1 and SNMPv2c.
  if (ap->dwFSnmpProtocolVersion != SPV_SNMPv3) q->SetContext(ap->sFSetCommunity);
  for (const auto &input : inputs) (void)q->AddBinding(input->oid, input->value);
  pending_ = q;
  ButtonSet->setEnabled(false);
  Status("Setting " + entryName_ + "." + instance + " ...");
  if (!q->DoQuery(false, false)) {
    pending_ = nullptr;
    q->SnmpCancelQuery();
    delete q;
    Status("Set error.");
    ButtonSet->setEnabled(true);
    return false;
  }
  return true;
}
